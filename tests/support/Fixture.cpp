/*
 * Gives a test its own program folder in a temporary directory: generated or existing content goes
 * through the program's own loader and database builder, and the process-wide settings and
 * AppFolder are then pointed at the result. The generated content is computed from the question
 * and career numbers alone, so a test can work out the expected values. A failure while building
 * is kept as text in `error` rather than thrown, so ok() has to be checked before the folder is
 * used. The free functions alter a text file or add exam rows once a folder exists.
 */
#include "Fixture.h"

#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/data/Engine.h"
#include "core/settings/Settings.h"
#include "tools/Content.h"
#include "tools/DatabaseBuilder.h"
#include "tools/EngineFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>

namespace fixture {

QString builtProgramFolder() { return QStringLiteral(OSKA_APP_DIR); }

namespace {

    void writeFile(const QString& path, const QString& text)
    {
        // QFile::open does not create missing directories, so the parent path is made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }

}

void writeContent(const QString& folder, const ContentShape& shape)
{
    for (int subject : content::subjectCodes) {
        QString y;
        QTextStream out(&y);
        out << "subject: " << subject << "\n";
        if (subject == 1254) {
            // The first passage is a YAML block scalar with a blank line, giving two paragraphs;
            // the second is a single quoted line.
            out << "cases:\n"
                << "  - id: 125401\n    source: \"Texto de prueba.\"\n    text: |\n      Lectura uno, año de la "
                   "montaña.\n\n      Segundo párrafo.\n"
                << "  - id: 125402\n    source: \"Texto de prueba.\"\n    text: \"Lectura dos.\"\n";
        }
        out << "questions:\n";
        for (int n = 1; n <= shape.questionsPerSubject; ++n) {
            const int id = subject * 1000 + n;
            // `correct` counts from zero and stays below `count`. Question 13 has three options
            // and 13 % 3 = 1, so its second is correct; question 17 has five and 17 % 5 = 2, so
            // its third is.
            const int count = n % 10 == 3 ? 3 : (n % 10 == 7 ? 5 : 4);
            const int correct = n % count;
            // Topic and level move together: multiples of three are \"Tema 1\" and fácil, question
            // 4 is \"Tema 2\" and media, question 5 is \"Tema 3\" and difícil.
            out << "  - id: " << id << "\n    topic: \"Tema " << (n % 3 + 1)
                << "\"\n    level: " << (n % 3 == 0 ? "fácil" : (n % 3 == 1 ? "media" : "difícil")) << "\n";
            if (subject == 1254 && n <= 4)
                out << "    case: 125401\n";
            else if (subject == 1254 && n <= 6)
                out << "    case: 125402\n";
            out << "    text: \"Pregunta " << n << " de " << subject << "\"\n    options:\n";
            for (int k = 0; k < count; ++k) {
                const QString text = QStringLiteral("\"Opción %1 de %2\"").arg(k + 1).arg(n);
                // The prefix turns the list item from a plain string into a mapping with the key
                // `correct`, which marks the right option.
                out << "      - " << (k == correct ? "correct: " : "") << text << "\n";
            }
            out << "    explanation: \"Porque sí.\"\n";
        }
        out.flush();
        writeFile(QDir(folder).filePath(QStringLiteral("bank/%1/preguntas.yaml").arg(subject)), y);
    }
    QString c;
    QTextStream out(&c);
    out << "zones:\n";
    // Five zones, to match the five entries in every list of a career below.
    for (int z = 1; z <= 5; ++z)
        out << "  - name: \"Zona " << z << "\"\n    short: \"Z" << z << "\"\n";
    out << "careers:\n";
    for (int i = 1; i <= shape.careers; ++i) {
        // Areas run 1 to 6 and start over, so career 7 is in area 1 again.
        const int area = (i - 1) % 6 + 1;
        // The columns cover different ratios: twice as many applicants as places, none of either,
        // fewer applicants, four times as many, and equal numbers. Career 3 gets 30 places and 60
        // applicants in the first. Zero-padded names sort as text in numeric order.
        out << "  - name: \"Carrera " << QString::number(i).rightJustified(3, '0') << "\"\n    area: " << area
            << "\n    places: [" << i * 10 << ", 0, 5, 30, 7]\n    applicants: [" << i * 20 << ", 0, 2, 120, 7]\n"
            << "    averages:\n      1: [" << 50 + i % 40 << ".5, 60, 70, 80, 65]\n      3: [40, 41, 42, 43, 41.5]\n"
            << "      4: [70, 71, 72, 73, 71.5]\n      5: [78.5, 78.5, 78.5, 78.5, 78.5]\n";
    }
    out.flush();
    writeFile(QDir(folder).filePath(QStringLiteral("careers.yaml")), c);
}

// The folder's name contains a space, so every path built from it does too. On an early return no
// database has been built.
ProgramFolder::ProgramFolder(const ContentShape& shape)
    : dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/oska test XXXXXX")))
{
    if (!dir->isValid()) {
        error = QStringLiteral("no temporary folder");
        return;
    }
    writeContent(contentPath(), shape);
    build(contentPath());
}

ProgramFolder::ProgramFolder(const QString& contentFolder)
    : dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/oska test XXXXXX")))
{
    if (!dir->isValid()) {
        error = QStringLiteral("no temporary folder");
        return;
    }
    build(contentFolder);
}

void ProgramFolder::build(const QString& contentFolder)
{
    // The order matters: the configuration is copied and the engine prepared before the builder
    // opens any database, and either failure ends the build with `error` set.
    if (!engine::copyConfig(builtProgramFolder(), dir->path(), &error))
        return;
    // One engine configuration per process: the one of the built program folder.
    if (!engine::prepare(builtProgramFolder() + QLatin1Char('/'), &error))
        return;
    try {
        // Settings are shared by the whole process; resetting them keeps values of an earlier
        // fixture out of this one.
        Settings::current() = Settings();
        DatabaseBuilder builder(dir->path(), [](const QString&) {});
        builder.prepareSettings();
        builder.build(content::load(contentFolder));
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    Variables::AppFolder = path();
}

void replaceInFile(const QString& path, const QString& from, const QString& to)
{
    QFile f(path);
    // A failed QVERIFY returns from this function only, so the calling test runs on. The text is
    // checked before the file is reopened with Truncate, so a missing `from` leaves the file as it
    // was.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    QVERIFY2(text.contains(from), qPrintable(from));
    text.replace(text.indexOf(from), from.size(), to);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString sourceContent() { return QStringLiteral(OSKA_SOURCE_DIR "/content"); }

void addExamRecords(int count, int userId)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const int first
        = db.query(QStringLiteral("Select max(EXA_ID) as EXA1 from ADM_EXAMENES")).integer(0, QStringLiteral("EXA1"))
        + 1;
    static const int subjects[] = { 1251, 1252, 1253, 1254 };
    static const char* columns[] = { "EXA_CALIF_MAT", "EXA_CALIF_RM", "EXA_CALIF_ESP", "EXA_CALIF_RV" };
    for (int i = 0; i < count; ++i) {
        // Rows take the four subjects in turn, and the same index picks the grade column that goes
        // with the subject.
        const int s = i % 4;
        // Grades spread over 0.0 to 10.0 in a fixed pattern: the first four rows get 0.0, 3.7, 7.4
        // and 1.0.
        const double grade = (i * 37 % 101) / 10.0;
        // The column name is put in as text because it cannot be bound. :materia and :g each fill
        // two columns, and the dates rise by an hour per row, in step with the ids.
        db.execute(
            QStringLiteral(
                "INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA,EXA_FECHAALTA,EXA_CALIF,"
                "EXA_ACIERTOS,EXA_ERRORES,EXA_SINCONTESTAR,EXA_MATERIA,%1) "
                "VALUES (:id,:materia,1,:usuario,1,:fecha,:g,10,10,5,:materia,:g)")
                .arg(QLatin1String(columns[s])),
            { { "id", first + i }, { "materia", subjects[s] }, { "usuario", userId },
                { "fecha", QDateTime(QDate(2016, 1, 1), QTime(9, 0)).addSecs(i * 3600) }, { "g", grade } });
    }
    db.disconnect();
}

QString ProgramFolder::path() const { return dir->path() + QLatin1Char('/'); }

QString ProgramFolder::contentPath() const { return dir->path() + QStringLiteral("/content"); }

}
