// The class report for the teacher: a class of four students whose every answer is known, each figure
// of the report computed by hand (below, beside the fixture); the same class written through the
// grading's own history writer and read back through the report's views; the discrimination index's
// ranking and ties; the filters; and the database tool, which makes no report without the teacher's
// password.

#include "support/Fixture.h"

#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/FolderLock.h"
#include "core/exam/Grading.h"
#include "core/report/ClassReport.h"
#include "core/report/ExamAnswers.h"
#include "core/report/ReportWriter.h"
#include "core/report/TeacherPassword.h"
#include "core/settings/Settings.h"
#include "tools/DatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// The bank: subject 1251 questions 101 (Aritmética, key B), 102 (Álgebra, keyed A on purpose: the
// good students answer C), 103 (Geometría, five options, key A), 104 (Aritmética, key A); subject 1252
// question 201 (Sucesiones, key A). Option k of question q has id q*10 + k (A = 1).
struct BankQuestion {
    int id;
    int subject;
    const char* topic;
    int options;
    int keyPlace; // 1 = A
};
const BankQuestion bankQuestions[] = {
    { 101, 1251, "Aritmética", 4, 2 },
    { 102, 1251, "Álgebra", 3, 1 },
    { 103, 1251, "Geometría", 5, 1 },
    { 104, 1251, "Aritmética", 4, 1 },
    { 201, 1252, "Sucesiones", 4, 1 },
};

struct Student {
    int id;
    const char* name;
    const char* area;
};
const Student classStudents[] = {
    { 1, "Ana Ruiz", "1" }, { 2, "Beto Díaz", "2" }, { 3, "Carla Gómez", "1" },
    { 4, "Dora Luna", "1" }, // never took an exam
};

// One answer: position, question, chosen letter ('-' for blank), seconds on screen.
struct Given {
    int position;
    int question;
    char letter;
    int seconds;
};
struct Sitting {
    int id;
    int student;
    int type; // 1 subject exam, 2 general, 3 practice
    int subject;
    int day; // of February 2026 (0: 20 January)
    int grade; // hundredths
    QList<Given> answers;
};

// Per exam, right answers of the block (criterion) in brackets.
//   E1 Ana     101 B✓ 102 C✗ 103 A✓ 104 A✓   [3/4]  7.50   10+20+30+40 s
//   E2 Beto    101 A✗ 102 A✓ 103 B✗ 104 –    [1/4]  2.50   5 s each
//   E3 Carla   101 B✓ 102 C✗ 103 A✓ 104 B✗   [2/4]  5.00   8 s each
//   E4 Ana     101 B✓ 102 C✗ 103 A✓ 104 A✓   [3/4]  7.50   10 s each
//   E5 Beto    101 B✓ 102 C✗ 103 –  104 B✗   [1/4]  2.50   6 s each
//   E6 Carla   101 C✗ 102 A✓ 103 C✗ 104 C✗   [1/4]  2.50   7 s each
//   E7 Ana     practice of 1251: 102 C✗ 103 A✓ 101 B✓   5.00   9 s each
//   E8 Beto    general exam: position 1 201 A✓ (block of 1252: 1/1); 26 101 B✓, 27 104 C✗ (block of
//              1251: 1/2)   0.20   4 s each
//   E9 Ana     1252 subject exam of 20 January, graded before the answers were kept: 8.00
const QList<Sitting>& sittings()
{
    static const QList<Sitting> all {
        { 1, 1, 1, 1251, 2, 750,
            { { 1, 101, 'B', 10 }, { 2, 102, 'C', 20 }, { 3, 103, 'A', 30 }, { 4, 104, 'A', 40 } } },
        { 2, 2, 1, 1251, 3, 250, { { 1, 101, 'A', 5 }, { 2, 102, 'A', 5 }, { 3, 103, 'B', 5 }, { 4, 104, '-', 5 } } },
        { 3, 3, 1, 1251, 4, 500, { { 1, 101, 'B', 8 }, { 2, 102, 'C', 8 }, { 3, 103, 'A', 8 }, { 4, 104, 'B', 8 } } },
        { 4, 1, 1, 1251, 5, 750,
            { { 1, 101, 'B', 10 }, { 2, 102, 'C', 10 }, { 3, 103, 'A', 10 }, { 4, 104, 'A', 10 } } },
        { 5, 2, 1, 1251, 6, 250, { { 1, 101, 'B', 6 }, { 2, 102, 'C', 6 }, { 3, 103, '-', 6 }, { 4, 104, 'B', 6 } } },
        { 6, 3, 1, 1251, 7, 250, { { 1, 101, 'C', 7 }, { 2, 102, 'A', 7 }, { 3, 103, 'C', 7 }, { 4, 104, 'C', 7 } } },
        { 7, 1, 3, 1251, 8, 500, { { 1, 102, 'C', 9 }, { 2, 103, 'A', 9 }, { 3, 101, 'B', 9 } } },
        { 8, 2, 2, 9998, 9, 20, { { 1, 201, 'A', 4 }, { 26, 101, 'B', 4 }, { 27, 104, 'C', 4 } } },
        { 9, 1, 1, 1252, 0, 800, {} },
    };
    return all;
}

QDateTime dayOf(int day)
{
    return day == 0 ? QDateTime(QDate(2026, 1, 20), QTime(9, 0), Qt::UTC)
                    : QDateTime(QDate(2026, 2, day), QTime(9, 0), Qt::UTC);
}

int keyOf(int question)
{
    for (const BankQuestion& q : bankQuestions)
        if (q.id == question)
            return q.id * 10 + q.keyPlace;
    return 0;
}

PackedAnswer packed(const Given& g)
{
    const int option = g.letter == '-' ? 0 : g.question * 10 + (g.letter - 'A' + 1);
    return { g.position, g.question, option, option != 0 && option == keyOf(g.question), g.seconds * 1000 };
}

Rows handRows()
{
    Rows rows;
    for (const Student& s : classStudents)
        rows.students.push_back({ s.id, QString::fromUtf8(s.name), QString::fromLatin1(s.area) });
    for (const Sitting& s : sittings()) {
        ExamRow e { s.id, s.student, s.type, s.subject, dayOf(s.day), s.grade, {} };
        for (const Given& g : s.answers)
            e.answers.push_back(packed(g));
        rows.exams.push_back(e);
    }
    for (const BankQuestion& q : bankQuestions) {
        rows.questions.push_back({ q.id, q.subject, QString::fromUtf8(q.topic),
            QStringLiteral("Enunciado de la pregunta %1").arg(q.id), q.id * 10 + q.keyPlace });
        for (int k = 1; k <= q.options; ++k)
            rows.options.push_back({ q.id * 10 + k, q.id, QStringLiteral("Opción %1 de %2").arg(k).arg(q.id) });
    }
    return rows;
}

const StudentLine& student(const ClassReport& r, const QString& name)
{
    for (const StudentLine& s : r.students)
        if (s.name == name)
            return s;
    qFatal("no student %s", qPrintable(name));
}

const QuestionFigure& question(const ClassReport& r, int id)
{
    for (const QuestionFigure& q : r.questions)
        if (q.id == id)
            return q;
    qFatal("no question %d", id);
}

QList<int> questionOrder(const ClassReport& r)
{
    QList<int> ids;
    for (const QuestionFigure& q : r.questions)
        ids << q.id;
    return ids;
}

QList<int> chosenCounts(const QuestionFigure& q)
{
    QList<int> counts;
    for (const OptionFigure& o : q.options)
        counts << o.chosen;
    return counts;
}

bool near(std::optional<double> value, double expected) { return value && std::abs(*value - expected) < 1e-9; }

// Every figure of the fixture's report, as worked out by hand in the comments.
void checkHandFigures(const ClassReport& r)
{
    QCOMPARE(r.exams, 8); // E1–E6, E8, E9
    QCOMPARE(r.practices, 1); // E7
    QCOMPARE(r.examsWithoutAnswers, 1); // E9

    // Students, by name; Dora never took an exam and is listed with nothing.
    QCOMPARE(r.students.size(), std::size_t(4));
    QCOMPARE(r.students[0].name, QStringLiteral("Ana Ruiz"));
    QCOMPARE(r.students[3].name, QStringLiteral("Dora Luna"));
    // gradeSubjects: 1252, 1251, 1254, 1253, 9998.
    const StudentLine& ana = student(r, QStringLiteral("Ana Ruiz"));
    QCOMPARE(ana.area, QStringLiteral("1"));
    QCOMPARE(ana.exams, 3); // E1, E4, E9
    QCOMPARE(ana.practices, 1);
    QCOMPARE(ana.grades[0].exams, 1);
    QCOMPARE(ana.grades[0].last, 800);
    QCOMPARE(ana.grades[0].best, 800);
    QCOMPARE(ana.grades[1].exams, 2); // the practice's 5.00 never counts
    QCOMPARE(ana.grades[1].last, 750);
    QCOMPARE(ana.grades[1].best, 750);
    QCOMPARE(ana.grades[4].exams, 0);
    QVERIFY(!ana.trend); // three exams: none before the last five
    QCOMPARE(ana.milliseconds, qint64(100000 + 40000 + 27000)); // E1, E4, the practice; E9 has no times
    // Aritmética: 101 in E1, E4, E7 and 104 in E1, E4: five, all right (practices count here); Álgebra
    // and Geometría came up three times each, too few.
    QCOMPARE(ana.weakest.size(), std::size_t(1));
    QCOMPARE(ana.weakest[0].topic, QStringLiteral("Aritmética"));
    QCOMPARE(ana.weakest[0].questions, 5);
    QCOMPARE(ana.weakest[0].right, 5);

    const StudentLine& beto = student(r, QStringLiteral("Beto Díaz"));
    QCOMPARE(beto.exams, 3); // E2, E5, E8
    QCOMPARE(beto.grades[1].last, 250);
    QCOMPARE(beto.grades[1].best, 250);
    QCOMPARE(beto.grades[4].exams, 1);
    QCOMPARE(beto.grades[4].last, 20);
    QCOMPARE(beto.milliseconds, qint64(20000 + 24000 + 12000));
    // Aritmética: 101 E2 ✗, E5 ✓, E8 ✓; 104 E2 blank, E5 ✗, E8 ✗: 2 of 6.
    QCOMPARE(beto.weakest.size(), std::size_t(1));
    QCOMPARE(beto.weakest[0].questions, 6);
    QCOMPARE(beto.weakest[0].right, 2);

    const StudentLine& carla = student(r, QStringLiteral("Carla Gómez"));
    QCOMPARE(carla.exams, 2);
    QCOMPARE(carla.grades[1].last, 250); // E6 after E3
    QCOMPARE(carla.grades[1].best, 500);
    QCOMPARE(carla.milliseconds, qint64(32000 + 28000));
    QVERIFY(carla.weakest.empty()); // Aritmética came up four times

    const StudentLine& dora = student(r, QStringLiteral("Dora Luna"));
    QCOMPARE(dora.exams, 0);
    QCOMPARE(dora.practices, 0);
    QVERIFY(!dora.grades[1].last);
    QVERIFY(!dora.trend);
    QCOMPARE(dora.milliseconds, qint64(0));
    QVERIFY(dora.weakest.empty());

    // Grades per subject: 1252 E9; 1251 7.50 2.50 5.00 7.50 2.50 2.50; the general exam 0.20.
    QCOMPARE(r.distributions.size(), std::size_t(5));
    const GradeDistribution& analytical = r.distributions[0];
    QCOMPARE(analytical.subject, 1252);
    QCOMPARE(analytical.exams, 1);
    QCOMPARE(analytical.bins[8], 1);
    const GradeDistribution& maths = r.distributions[1];
    QCOMPARE(maths.subject, 1251);
    QCOMPARE(maths.exams, 6);
    QCOMPARE(maths.bins, (std::array<int, 10> { 0, 0, 3, 0, 0, 1, 0, 2, 0, 0 }));
    QVERIFY(near(maths.mean, 2750.0 / 6 / 100));
    QVERIFY(near(maths.median, 3.75)); // (2.50 + 5.00) / 2
    QCOMPARE(r.distributions[2].exams, 0);
    QVERIFY(!r.distributions[2].mean);
    QCOMPARE(r.distributions[4].subject, 9998);
    QCOMPARE(r.distributions[4].bins[0], 1);

    // Topics of the class, practices included: Aritmética 101 (6 of 8) + 104 (2 of 7); Álgebra 2 of 7;
    // Geometría 4 of 7; Sucesiones 1 of 1.
    const auto topic = [&r](int subject, const char* name) {
        for (const TopicFigure& t : r.topics)
            if (t.subject == subject && t.topic == QString::fromUtf8(name))
                return t;
        return TopicFigure {};
    };
    QCOMPARE(topic(1251, "Aritmética").questions, 15);
    QCOMPARE(topic(1251, "Aritmética").right, 8);
    QCOMPARE(topic(1251, "Álgebra").questions, 7);
    QCOMPARE(topic(1251, "Álgebra").right, 2);
    QCOMPARE(topic(1251, "Geometría").questions, 7);
    QCOMPARE(topic(1251, "Geometría").right, 4);
    QCOMPARE(topic(1251, "Funciones y gráficas").questions, 0);
    QVERIFY(!topic(1251, "Funciones y gráficas").percentRight());
    QCOMPARE(topic(1252, "Sucesiones").questions, 1);
    QCOMPARE(r.topics.size(), std::size_t(5 + 5 + 8 + 7));

    // The questions, from exams only (the practice is left out).
    // 102: six times, right twice; A (key) 2, B 0, C 4. Ranked by criterion: .75 E1 ✗ E4 ✗ | .5 E3 ✗ |
    // .25 E2 ✓ E5 ✗ E6 ✓. Groups of round(0.27 × 6) = 2: the upper takes both .75 (none right); the
    // lower shares its two places among the three tied at .25 (2/3 each): 2/3 × 2 right ÷ 2 = 2/3.
    const QuestionFigure& miskeyed = question(r, 102);
    QCOMPARE(miskeyed.cameUp, 6);
    QCOMPARE(miskeyed.answered, 6);
    QCOMPARE(miskeyed.right, 2);
    QCOMPARE(miskeyed.keyLetter, QChar('A'));
    QCOMPARE(chosenCounts(miskeyed), (QList<int> { 2, 0, 4 }));
    QVERIFY(near(miskeyed.facility, 2.0 / 6));
    QCOMPARE(miskeyed.groupSize, 2);
    QVERIFY(near(miskeyed.upperRight, 0));
    QVERIFY(near(miskeyed.lowerRight, 2.0 / 3));
    QVERIFY(near(miskeyed.discrimination, -2.0 / 3));
    QVERIFY(near(miskeyed.medianSeconds, 7.5)); // 5 6 7 | 8 10 20
    QVERIFY(miskeyed.negativeDiscrimination);
    QCOMPARE(miskeyed.distractorsAboveKey, (std::vector<QChar> { 'C' }));
    QCOMPARE(flagText(miskeyed), QStringLiteral("discriminación negativa; C elegida más que la clave"));

    // 101: seven times (E8's block of 1251 at 1/2), right five; A 1, B (key) 5, C 1, D 0. Upper: both
    // .75, right; lower: two of the three at .25 (E2 ✗, E5 ✓, E6 ✗): 2/3 × 1 ÷ 2 = 1/3.
    const QuestionFigure& q101 = question(r, 101);
    QCOMPARE(q101.cameUp, 7);
    QCOMPARE(q101.right, 5);
    QCOMPARE(chosenCounts(q101), (QList<int> { 1, 5, 1, 0 }));
    QVERIFY(near(q101.facility, 5.0 / 7));
    QVERIFY(near(q101.upperRight, 1));
    QVERIFY(near(q101.lowerRight, 1.0 / 3));
    QVERIFY(near(q101.discrimination, 2.0 / 3));
    QVERIFY(near(q101.medianSeconds, 7)); // 4 5 6 7 8 10 10
    QVERIFY(!q101.flagged());

    // 103: six times, one blank; A (key) 3, B 1, C 1, D 0, E 0; upper .75 both right, lower all wrong.
    const QuestionFigure& q103 = question(r, 103);
    QCOMPARE(q103.cameUp, 6);
    QCOMPARE(q103.answered, 5);
    QCOMPARE(q103.blank, 1);
    QCOMPARE(chosenCounts(q103), (QList<int> { 3, 1, 1, 0, 0 }));
    QVERIFY(near(q103.facility, 0.5));
    QVERIFY(near(q103.discrimination, 1));
    QVERIFY(near(q103.medianSeconds, 8)); // 5 7 8 10 30

    // 104: seven times, one blank, right twice; A (key) 2, B 2, C 2: a distractor as often as the key
    // is no flag.
    const QuestionFigure& q104 = question(r, 104);
    QCOMPARE(q104.cameUp, 7);
    QCOMPARE(q104.blank, 1);
    QCOMPARE(chosenCounts(q104), (QList<int> { 2, 2, 2, 0 }));
    QVERIFY(near(q104.facility, 2.0 / 7));
    QVERIFY(near(q104.discrimination, 1));
    QVERIFY(near(q104.medianSeconds, 7.5)); // 4 6 7 | 8 10 40
    QVERIFY(!q104.flagged());

    // 201: once: no discrimination, and too rare to be flagged.
    const QuestionFigure& q201 = question(r, 201);
    QCOMPARE(q201.cameUp, 1);
    QVERIFY(near(q201.facility, 1));
    QVERIFY(!q201.discrimination);
    QVERIFY(near(q201.medianSeconds, 4));

    // The question keyed wrong comes first; then by discrimination, then by id; none last.
    QCOMPARE(questionOrder(r), (QList<int> { 102, 101, 103, 104, 201 }));
    // Most missed among those that came up five times: 104 (5 of 7), 102 (4 of 6), 103 (3 of 6), 101.
    QList<int> missed;
    for (int i : r.mostMissed)
        missed << r.questions[static_cast<std::size_t>(i)].id;
    QCOMPARE(missed, (QList<int> { 104, 102, 103, 101 }));
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs the database tool; this process's engine lets the folder's database go first (the engine opens
// a file for one process at a time).
ToolRun runTool(const QStringList& arguments, const QByteArray& input = {})
{
    DatabaseBuilder::release(connectionSettings.folder + QLatin1String(Connection::mainDatabase));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"), arguments);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(60000);
    return { tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromUtf8(tool.readAll()) };
}

}

class TestReport : public QObject {
    Q_OBJECT
    std::optional<fixture::ProgramFolder> folder;

    // The class of the fixture in the folder's database: the bank's five questions added, the students
    // with enciphered names, the exams' rows, and each graded exam's answers written by the grading's
    // own history writer.
    void writeClass()
    {
        const Settings& s = Settings::current();
        Connection db(Connection::mainDatabase);
        db.connect();
        for (const BankQuestion& q : bankQuestions) {
            db.append("ADM_REACTIVOS",
                { { "REA_ID", q.id }, { "REA_MATERIA", q.subject },
                    { "REA_TEXTOPREGUNTA",
                        QString::fromLatin1(cipher::encode_text(s.questionPassphrase, cipher::Kind::Des,
                            QStringLiteral("Enunciado de la pregunta <b>%1</b>").arg(q.id))) },
                    { "REA_RESPUESTACORRECTA", q.id * 10 + q.keyPlace }, { "REA_TEMA", QString::fromUtf8(q.topic) },
                    { "REA_NIVEL", 1 } });
            for (int k = 1; k <= q.options; ++k)
                db.append("ADM_DETREACTIVO",
                    { { "DRE_ID", q.id * 10 + k },
                        { "DRE_TEXTO",
                            QString::fromLatin1(cipher::encode_text(s.optionPassphrase, cipher::Kind::Twofish,
                                QStringLiteral("Opción %1 de %2").arg(k).arg(q.id))) },
                        { "DRE_REACTIVO", q.id } });
        }
        for (const Student& st : classStudents)
            db.append("ADM_USUARIOS",
                { { "USUA_ID", st.id },
                    { "USUA_LOGIN", cipher::encipherKey(s.keyPassphrase, QStringLiteral("K%1").arg(st.id)) },
                    { "USUA_NOMBRE", cipher::encipherKey(s.keyPassphrase, QString::fromUtf8(st.name)) },
                    { "USUA_AREA", QString::fromLatin1(st.area) }, { "USUA_FECHAALTA", dayOf(0) } });
        for (const Sitting& e : sittings()) {
            db.append("ADM_EXAMENES",
                { { "EXA_ID", e.id }, { "EXA_TITULO", e.subject }, { "EXA_TIPO", e.type }, { "EXA_USUA_ID", e.student },
                    { "EXA_AREA", 1 }, { "EXA_MATERIA", e.subject },
                    { "EXA_FECHAALTA", QDateTime(dayOf(e.day).date(), dayOf(e.day).time()) },
                    { "EXA_CALIF", e.grade / 100.0 } });
            std::vector<exam::RowScore> scores;
            std::vector<std::int64_t> shownMs(30, 0);
            for (const Given& g : e.answers) {
                const PackedAnswer p = packed(g);
                scores.push_back({ g.position, p.option != 0, p.right, g.question, p.option });
                shownMs[static_cast<std::size_t>(g.position)] = p.milliseconds;
            }
            if (!scores.empty())
                exam::recordAnswers(db, e.id, scores, shownMs);
        }
        db.disconnect();
    }

private slots:
    void initTestCase()
    {
        folder.emplace();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        writeClass();
    }

    void everyFigureOfTheHandFixture() { checkHandFigures(compute(handRows(), Filter())); }

    // The ranking of the exams a question came up in: groups of 27 % rounded, exams tied at a group's
    // edge sharing its places whatever order they come in, and nothing below two exams.
    void discriminationRanksTheExams_data()
    {
        QTest::addColumn<QList<double>>("criteria");
        QTest::addColumn<QList<bool>>("right");
        QTest::addColumn<double>("expected"); // NaN: none
        QTest::addColumn<int>("groupSize");
        QTest::newRow("one exam") << QList<double> { 0.5 } << QList<bool> { true } << qQNaN() << 0;
        QTest::newRow("the better right") << QList<double> { 1, 0 } << QList<bool> { true, false } << 1.0 << 1;
        QTest::newRow("the worse right") << QList<double> { 1, 0 } << QList<bool> { false, true } << -1.0 << 1;
        QTest::newRow("all tied") << QList<double> { 0.5, 0.5, 0.5, 0.5 } << QList<bool> { true, true, false, false }
                                  << 0.0 << 1;
        // round(0.27 × 4) = 1: the two at .9 share the upper place (one right: 1/2); the lower is .1 ✗.
        QTest::newRow("tie at the upper edge")
            << QList<double> { 0.9, 0.9, 0.5, 0.1 } << QList<bool> { false, true, true, false } << 0.5 << 1;
        QTest::newRow("the same, read the other way")
            << QList<double> { 0.1, 0.5, 0.9, 0.9 } << QList<bool> { false, true, true, false } << 0.5 << 1;
        // Ten exams, groups of round(2.7) = 3: the best three right 2 of 3, the worst three 1 of 3.
        QTest::newRow("ten exams") << QList<double> { 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1 }
                                   << QList<bool> { true, false, true, true, false, true, false, false, true, false }
                                   << (1.0 / 3) << 3;
    }
    void discriminationRanksTheExams()
    {
        QFETCH(QList<double>, criteria);
        QFETCH(QList<bool>, right);
        QFETCH(double, expected);
        QFETCH(int, groupSize);
        std::vector<CriterionSample> samples;
        for (qsizetype i = 0; i < criteria.size(); ++i)
            samples.push_back({ criteria[i], right[i] });
        const std::optional<Discrimination> d = discrimination(samples);
        if (qIsNaN(expected)) {
            QVERIFY(!d);
            return;
        }
        QVERIFY(d);
        QCOMPARE(d->groupSize, groupSize);
        QVERIFY2(std::abs(d->index - expected) < 1e-9, qPrintable(QString::number(d->index)));
    }

    // A date range, a subject and an area keep their exams, students and questions.
    void filtersKeepTheirRows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("exams");
        QTest::addColumn<int>("practices");
        QTest::addColumn<QStringList>("students");
        QTest::addColumn<QList<int>>("questions");
        QTest::addColumn<int>("miskeyedCameUp");
        const QStringList everyone { "Ana Ruiz", "Beto Díaz", "Carla Gómez", "Dora Luna" };
        QTest::newRow("4 to 7 February") << "2026-02-04"
                                         << "2026-02-07" << 0 << QString() << 4 << 0 << everyone
                                         << QList<int> { 101, 102, 103, 104 } << 4;
        QTest::newRow("from 8 February") << "2026-02-08" << QString() << 0 << QString() << 1 << 1 << everyone
                                         << QList<int> { 101, 104, 201 } << 0;
        QTest::newRow("until 20 January")
            << QString() << "2026-01-20" << 0 << QString() << 1 << 0 << everyone << QList<int> {} << 0;
        // Pensamiento Analítico: its subject exam and the general exam, which holds every subject.
        QTest::newRow("1252") << QString() << QString() << 1252 << QString() << 2 << 0 << everyone << QList<int> { 201 }
                              << 0;
        QTest::newRow("area 1") << QString() << QString() << 0 << "1" << 5 << 1
                                << QStringList { "Ana Ruiz", "Carla Gómez", "Dora Luna" }
                                << QList<int> { 101, 102, 103, 104 } << 4;
        QTest::newRow("area 6") << QString() << QString() << 0 << "6" << 0 << 0 << QStringList {} << QList<int> {} << 0;
    }
    void filtersKeepTheirRows()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, subject);
        QFETCH(QString, area);
        QFETCH(int, exams);
        QFETCH(int, practices);
        QFETCH(QStringList, students);
        QFETCH(QList<int>, questions);
        QFETCH(int, miskeyedCameUp);
        Filter f;
        if (!from.isEmpty())
            f.from = QDate::fromString(from, Qt::ISODate);
        if (!to.isEmpty())
            f.to = QDate::fromString(to, Qt::ISODate);
        f.subject = subject;
        f.area = area;
        // The same from the rows given and from the database, whose read applies the dates itself.
        Connection db(Connection::mainDatabase);
        db.connect();
        const Rows stored = read(db, f, Settings::current());
        db.disconnect();
        for (const ClassReport& r : { compute(handRows(), f), compute(stored, f) }) {
            QCOMPARE(r.exams, exams);
            QCOMPARE(r.practices, practices);
            QStringList names;
            for (const StudentLine& s : r.students)
                names << s.name;
            QCOMPARE(names, students);
            QList<int> ids = questionOrder(r);
            std::sort(ids.begin(), ids.end());
            QCOMPARE(ids, questions);
            int cameUp = 0;
            for (const QuestionFigure& q : r.questions)
                if (q.id == 102)
                    cameUp = q.cameUp;
            QCOMPARE(cameUp, miskeyedCameUp);
            if (subject != 0) {
                QCOMPARE(r.distributions.size(), std::size_t(1));
                QCOMPARE(r.distributions[0].subject, subject);
                for (const TopicFigure& t : r.topics)
                    QCOMPARE(t.subject, subject);
            }
        }
        // With a range that cuts the miskeyed question below five times, it is no longer flagged.
        if (miskeyedCameUp > 0 && miskeyedCameUp < flagMinimum)
            QVERIFY(!question(compute(handRows(), f), 102).flagged());
    }

    // A flagged question comes before every other, even one that discriminates less: here question 1
    // discriminates fully (1.00) but its B was chosen four times against its key's two, while question
    // 2 discriminates 0.50 and is not flagged. Each exam holds one of them and question 9 (blank when
    // not right), which sets the exam's share right.
    void flaggedQuestionsComeFirst()
    {
        Rows rows;
        rows.students.push_back({ 1, QStringLiteral("Eva"), QStringLiteral("1") });
        for (int q : { 1, 2, 9 }) {
            rows.questions.push_back({ q, 1251, QStringLiteral("Álgebra"), QString(), q * 10 + 1 });
            for (int k = 1; k <= 3; ++k)
                rows.options.push_back({ q * 10 + k, q, QString() });
        }
        // (question, its letter, question 9 right?) per exam.
        const QList<std::tuple<int, char, bool>> exams { { 1, 'A', true }, { 1, 'A', true }, { 1, 'B', true },
            { 1, 'B', true }, { 1, 'B', false }, { 1, 'B', false }, { 2, 'A', true }, { 2, 'A', false },
            { 2, 'A', false }, { 2, 'A', false }, { 2, 'B', false }, { 2, 'A', false } };
        int id = 0;
        for (const auto& [q, letter, fillerRight] : exams) {
            ExamRow e { ++id, 1, 1, 1251, dayOf(1 + id), 500, {} };
            // Option A (q*10 + 1) is every question's key here.
            e.answers.push_back({ 1, q, q * 10 + (letter - 'A' + 1), letter == 'A', 10000 });
            e.answers.push_back({ 2, 9, fillerRight ? 91 : 0, fillerRight, 10000 });
            rows.exams.push_back(e);
        }
        const ClassReport r = compute(rows, Filter());
        QVERIFY(near(question(r, 1).discrimination, 1));
        QVERIFY(near(question(r, 2).discrimination, 0.5));
        QCOMPARE(question(r, 1).distractorsAboveKey, (std::vector<QChar> { 'B' }));
        QVERIFY(!question(r, 1).negativeDiscrimination);
        QVERIFY(!question(r, 2).flagged() && !question(r, 9).flagged());
        QCOMPARE(questionOrder(r).first(), 1);
        QVERIFY(questionOrder(r).indexOf(2) > 0);
    }

    // The trend sets the mean of the last five exams against that of the exams before them.
    void trendComparesTheLastExamsWithTheOnesBefore_data()
    {
        QTest::addColumn<QList<int>>("grades");
        QTest::addColumn<double>("expected"); // NaN: none
        QTest::newRow("five") << QList<int> { 500, 600, 700, 800, 900 } << qQNaN();
        QTest::newRow("six, rising") << QList<int> { 200, 600, 600, 600, 600, 600 } << 4.0;
        QTest::newRow("seven, falling") << QList<int> { 900, 700, 500, 500, 500, 500, 500 } << -3.0;
        QTest::newRow("no change") << QList<int> { 400, 600, 500, 500, 500, 500, 500 } << 0.0;
    }
    void trendComparesTheLastExamsWithTheOnesBefore()
    {
        QFETCH(QList<int>, grades);
        QFETCH(double, expected);
        Rows rows;
        rows.students.push_back({ 1, QStringLiteral("Eva"), QStringLiteral("1") });
        for (int i = 0; i < grades.size(); ++i)
            rows.exams.push_back({ 10 + i, 1, 1, 1251, dayOf(1 + i), grades[i], {} });
        const ClassReport r = compute(rows, Filter());
        if (qIsNaN(expected))
            QVERIFY(!r.students[0].trend);
        else
            QVERIFY2(near(r.students[0].trend, expected), qPrintable(trendText(r.students[0].trend)));
    }

    // The class written by the grading and read through the report's views gives every figure again;
    // each exam's row of answers is what the migration makes from the history.
    void theDatabaseGivesTheSameFigures()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        const Rows stored = read(db, Filter(), Settings::current());
        const ResultSet written = db.query(
            QStringLiteral("SELECT RXE_EXA_ID, RXE_RESPUESTAS FROM ADM_RESPUESTAS_EXAMEN ORDER BY RXE_EXA_ID"));
        refreshExamAnswers(db);
        const ResultSet remade = db.query(
            QStringLiteral("SELECT RXE_EXA_ID, RXE_RESPUESTAS FROM ADM_RESPUESTAS_EXAMEN ORDER BY RXE_EXA_ID"));
        db.rollback();
        db.disconnect();
        QCOMPARE(written.count(), 8); // every exam but E9
        QCOMPARE(remade.count(), written.count());
        for (int i = 0; i < written.count(); ++i) {
            std::vector<PackedAnswer> a = unpackExamAnswers(written.bytes(i, "RXE_RESPUESTAS"));
            std::vector<PackedAnswer> b = unpackExamAnswers(remade.bytes(i, "RXE_RESPUESTAS"));
            const auto byPosition
                = [](const PackedAnswer& x, const PackedAnswer& y) { return x.position < y.position; };
            std::sort(a.begin(), a.end(), byPosition);
            std::sort(b.begin(), b.end(), byPosition);
            QCOMPARE(a.size(), b.size());
            for (std::size_t k = 0; k < a.size(); ++k)
                QVERIFY(a[k].question == b[k].question && a[k].option == b[k].option && a[k].right == b[k].right
                    && a[k].milliseconds == b[k].milliseconds);
        }
        const ClassReport r = compute(stored, Filter());
        checkHandFigures(r);
        // Names, statements and options decoded; markup dropped.
        QCOMPARE(question(r, 102).statement, QStringLiteral("Enunciado de la pregunta 102"));
        QCOMPARE(question(r, 102).options[2].text, QStringLiteral("Opción 3 de 102"));
    }

    // The teacher's password: only a salted slow hash is stored, and only the password opens it.
    void teacherPasswordIsCheckedAndRefused_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the password") << "cuaderno-rojo-2026" << true;
        QTest::newRow("one letter off") << "cuaderno-rojo-2025" << false;
        QTest::newRow("capitals") << "CUADERNO-ROJO-2026" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a trailing space") << "cuaderno-rojo-2026 " << false;
    }
    void teacherPasswordIsCheckedAndRefused()
    {
        QFETCH(QString, given);
        QFETCH(bool, accepted);
        static const QString stored = teacher::hashPassword(QStringLiteral("cuaderno-rojo-2026"));
        QVERIFY(!stored.contains(QStringLiteral("cuaderno")));
        QVERIFY(stored.startsWith(QStringLiteral("scrypt$15$8$1$")));
        QCOMPARE(teacher::verifyPassword(given, stored), accepted);
        // The same password hashed again has another salt, so another stored form; a stored form whose
        // hash or cost was changed opens nothing.
        QVERIFY(teacher::hashPassword(QStringLiteral("cuaderno-rojo-2026")) != stored);
        QStringList parts = stored.split(QLatin1Char('$'));
        parts[5][2] = parts[5][2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!teacher::verifyPassword(QStringLiteral("cuaderno-rojo-2026"), parts.join(QLatin1Char('$'))));
        QVERIFY(!teacher::verifyPassword(QStringLiteral("cuaderno-rojo-2026"),
            QString(stored).replace(QStringLiteral("scrypt$15$"), QStringLiteral("scrypt$40$"))));
    }

    // The database tool makes the report only for the teacher's password of the folder: not before one
    // is set, not for another password or a student's key, and not by anything it writes.
    void toolRefusesWithoutTheTeachersPassword()
    {
        QTemporaryDir out;
        const QString html = QDir(out.path()).filePath(QStringLiteral("informe.html"));
        const QString csvFolder = QDir(out.path()).filePath(QStringLiteral("csv"));
        const QString passwordFile = QDir(out.path()).filePath(QStringLiteral("clave.txt"));
        const QString dir = folder->path();
        const QStringList report { "report", "--folder", dir, "--password-file", passwordFile, "--html", html, "--csv",
            csvFolder };

        writeFile(passwordFile, "cuaderno-rojo-2026\n");
        ToolRun run = runTool(report);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(teacher::refusalText(teacher::Check::NotSet)), qPrintable(run.output));
        QVERIFY(!QFile::exists(html));

        writeFile(passwordFile, "corta\n");
        run = runTool({ "teacher-password", "--folder", dir, "--password-file", passwordFile });
        QCOMPARE(run.exitCode, 1); // too short
        run = runTool({ "teacher-password", "--folder", dir }, "cuaderno-rojo-2026\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY(!run.output.contains(QStringLiteral("cuaderno")));
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            const std::optional<QString> stored = teacher::readStored(db);
            db.disconnect();
            QVERIFY(stored && !stored->contains(QStringLiteral("cuaderno")));
        }

        // Another password, a student's own key, nothing at all: refused, and no file written.
        for (const QByteArray& wrong : { QByteArray("cuaderno-azul-2026\n"), QByteArray("K1\n"), QByteArray("\n") }) {
            writeFile(passwordFile, wrong);
            run = runTool(report);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.output.contains(teacher::refusalText(teacher::Check::Refused)), qPrintable(run.output));
            QVERIFY(!QFile::exists(html));
            QVERIFY(!QFile::exists(csvFolder));
        }

        writeFile(passwordFile, "cuaderno-rojo-2026\n");
        {
            // While a copy of the program holds the folder, the tool neither reads nor writes it.
            folder_lock::Lock program(folder_lock::Holder::Program);
            QString refusal;
            QVERIFY2(folder_lock::holdDatabases(program, &refusal), qPrintable(refusal));
            run = runTool(report);
            QCOMPARE(run.exitCode, 1);
            QVERIFY(!QFile::exists(html));
            run = runTool({ "teacher-password", "--folder", dir, "--password-file", passwordFile });
            QCOMPARE(run.exitCode, 1);
        }
        run = runTool(report);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QString page = QString::fromUtf8(readFile(html));
        QVERIFY(page.contains(QStringLiteral("Ana Ruiz")) && page.contains(QStringLiteral("Dora Luna")));
        QVERIFY(page.contains(QStringLiteral("no se envió a ninguna parte")));
        QVERIFY2(!page.contains(QStringLiteral("http")) && !page.contains(QStringLiteral("<script")),
            "the page asks for nothing from anywhere");
        // The question keyed wrong heads the questions' table, flagged, with its negative index.
        const qsizetype table = page.indexOf(QStringLiteral("<h2>Preguntas</h2>"));
        const qsizetype firstRow = page.indexOf(QStringLiteral("<tr class=\"flag\">"), table);
        QVERIFY(table > 0 && firstRow > table);
        QVERIFY(page.indexOf(QStringLiteral("<td class=\"n\">102</td>"), table) > firstRow);
        QVERIFY(page.indexOf(QStringLiteral("<td class=\"n\">102</td>"), table)
            < page.indexOf(QStringLiteral("<td class=\"n\">101</td>"), table));
        QVERIFY(page.contains(QStringLiteral("-0.67 (0 % / 67 %)")));
        const QList<QByteArray> questions
            = readFile(QDir(csvFolder).filePath(QStringLiteral("preguntas.csv"))).split('\n');
        QVERIFY(questions.size() > 2);
        QVERIFY2(questions[1].startsWith("1,102,"), questions[1].constData());
        QVERIFY(questions[1].contains(",-0.6667,"));
        for (const char* name : { "estudiantes.csv", "calificaciones.csv", "temas.csv", "falladas.csv" })
            QVERIFY(readFile(QDir(csvFolder).filePath(QLatin1String(name))).startsWith("\xEF\xBB\xBF"));
        // Only the one who wrote them may read them.
        QCOMPARE(
            QFile::permissions(html) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
