#include "Fixture.h"

#include "app/Settings.h"
#include "app/Variables.h"
#include "data/Engine.h"
#include "tools/Content.h"
#include "tools/DatabaseBuilder.h"
#include "tools/EngineFolder.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace fixture {

QString builtProgramFolder() { return QStringLiteral(OSKA_APP_DIR); }

namespace {

    void writeFile(const QString& path, const QString& text)
    {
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
            out << "cases:\n"
                << "  - id: 125401\n    source: \"Texto de prueba.\"\n    text: |\n      Lectura uno, año de la "
                   "montaña.\n\n      Segundo párrafo.\n"
                << "  - id: 125402\n    source: \"Texto de prueba.\"\n    text: \"Lectura dos.\"\n";
        }
        out << "questions:\n";
        for (int n = 1; n <= shape.questionsPerSubject; ++n) {
            const int id = subject * 1000 + n;
            const int count = n % 10 == 3 ? 3 : (n % 10 == 7 ? 5 : 4);
            const int correct = n % count;
            out << "  - id: " << id << "\n    topic: \"Tema " << (n % 3 + 1)
                << "\"\n    level: " << (n % 3 == 0 ? "fácil" : (n % 3 == 1 ? "media" : "difícil")) << "\n";
            if (subject == 1254 && n <= 4)
                out << "    case: 125401\n";
            else if (subject == 1254 && n <= 6)
                out << "    case: 125402\n";
            out << "    text: \"Pregunta " << n << " de " << subject << "\"\n    options:\n";
            for (int k = 0; k < count; ++k) {
                const QString text = QStringLiteral("\"Opción %1 de %2\"").arg(k + 1).arg(n);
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
    for (int z = 1; z <= 5; ++z)
        out << "  - name: \"Zona " << z << "\"\n    short: \"Z" << z << "\"\n";
    out << "careers:\n";
    for (int i = 1; i <= shape.careers; ++i) {
        const int area = (i - 1) % 6 + 1;
        out << "  - name: \"Carrera " << QString::number(i).rightJustified(3, '0') << "\"\n    area: " << area
            << "\n    places: [" << i * 10 << ", 0, 5, 30, 7]\n    applicants: [" << i * 20 << ", 0, 2, 120, 7]\n"
            << "    averages:\n      1: [" << 50 + i % 40 << ".5, 60, 70, 80, 65]\n      3: [40, 41, 42, 43, 41.5]\n"
            << "      4: [70, 71, 72, 73, 71.5]\n      5: [78.5, 78.5, 78.5, 78.5, 78.5]\n";
    }
    out.flush();
    writeFile(QDir(folder).filePath(QStringLiteral("careers.yaml")), c);
}

ProgramFolder::ProgramFolder(const ContentShape& shape)
    : dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/oska test XXXXXX")))
{
    if (!dir->isValid()) {
        error = QStringLiteral("no temporary folder");
        return;
    }
    writeContent(contentPath(), shape);
    if (!engine::copyConfig(builtProgramFolder(), dir->path(), &error))
        return;
    // One engine configuration per process: the one of the built program folder.
    if (!engine::prepare(builtProgramFolder() + QLatin1Char('/'), &error))
        return;
    try {
        Settings::current() = Settings();
        DatabaseBuilder builder(dir->path(), [](const QString&) {});
        builder.prepareSettings();
        builder.build(content::load(contentPath()));
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    Variables::AppFolder = path();
}

QString ProgramFolder::path() const { return dir->path() + QLatin1Char('/'); }

QString ProgramFolder::contentPath() const { return dir->path() + QStringLiteral("/content"); }

}
