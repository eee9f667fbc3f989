// Every goal of the program's speed and memory, measured in one run and printed as one table.
//
//   bench_oska [--only KEY,KEY…] [--before FILE] [--save FILE] [--lines] [--keep FOLDER]
//
// The databases are made once per run (bench/support/Records.h): 1,000 students and 0, 10,000 or
// 100,000 earlier exams. Each row is measured in rounds that visit the three sizes in turn, so that
// whatever else the machine does falls on all three alike. Screen rows go through the real screens,
// offscreen, by the names of their controls, and end when the window has been laid out and painted;
// the start-up and the memory of a whole general exam are measured in separate processes
// (bench_session). Exits with 1 when a row misses its goal or grows more than 10 % from 0 to 100,000
// exams, with 2 when the benchmark could not run.

#include "support/BareAttach.h"
#include "support/Drive.h"
#include "support/Program.h"
#include "support/Records.h"
#include "support/Table.h"

#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamProgress.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>

using bench::Samples;
using Clock = std::chrono::steady_clock;

namespace {

// Samples of one round, by row key.
using RoundSamples = std::map<QString, Samples>;

// A piece of work measured in rounds: what one round at the current size does, and the rows it fills.
struct Benchmark {
    QStringList keys;
    int rounds;
    std::function<void(RoundSamples&, int level)> round;
};

bench::StudyFolders* folders = nullptr;

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// Times `action`, then delivers its events until `window` is painted.
double timedOnScreen(QWidget* window, const std::function<void()>& action)
{
    drive::expectPaint(window);
    action();
    const int paints = drive::settle();
    const double ms = drive::actionMs();
    if (paints == 0)
        fail(QStringLiteral("%1 was not painted").arg(window->objectName()));
    return ms;
}

void requireVisible(const char* screen)
{
    if (!drive::visible(screen))
        fail(QStringLiteral("%1 is not on screen").arg(QLatin1String(screen)));
}

// The exam chooser on screen, and nothing above it. A student reaches it from the main menu, which
// stays up beneath it (and the screens that leave the chooser for the menu show the menu over it):
// the chooser is opened from the menu here too.
QWidget* chooser()
{
    for (const char* above : { "TForm5", "TForm6", "TForm7", "TForm8", "TForm9", "TfrmCalif", "TfrmTemas",
             "TfrmMatCalif", "TfrmCarreras", "TfrmPlan" })
        if (drive::visible(above))
            drive::closeScreen(drive::screen(above));
    QWidget* s = drive::screen("TForm4");
    QWidget* menu = drive::screen("TfrmMenu");
    if (!menu->isVisible()) {
        if (s->isVisible())
            drive::closeScreen(s);
        drive::showScreen(menu);
    }
    drive::showScreen(s);
    drive::settle();
    return s;
}

// The four subject buttons of the chooser, in the order the rounds take them.
const char* subjectButton(int n)
{
    static const char* const buttons[] = { "gbMAT2", "gbRLM2", "gbESP2", "gbRV2" };
    return buttons[n % 4];
}

// Shows position p of the answering screen `exam` by clicking its number (the sheet first, when a
// passage covers it); returns the time of the click until the screen is painted.
double showPosition(QWidget* exam, int p)
{
    QWidget* sheet = drive::control(exam, "Panel23");
    if (!sheet->isVisible()) {
        drive::click(drive::control(exam, "gb_pregunta"));
        drive::settle();
    }
    QWidget* number = drive::control(sheet, QStringLiteral("Label%1").arg(p).toLatin1().constData());
    return timedOnScreen(exam, [number] { drive::click(number); });
}

void chooseLetter(QWidget* exam, int firstLetterLabel, QChar letter)
{
    const int slot = letter.unicode() - u'A';
    drive::click(drive::control(exam, QStringLiteral("Label%1").arg(firstLetterLabel + slot).toLatin1().constData()));
}

// Every position of the exam on `exam` shown once and answered: the first `right` correctly, the
// next `wrong` wrongly, the rest left.
void answerExam(QWidget* exam, int positions, int firstLetterLabel, int right, int wrong)
{
    for (int p = 1; p <= positions; ++p)
        showPosition(exam, p);
    const QStringList correct = program::correctLetters();
    for (int p = 1; p <= right + wrong && p <= positions; ++p) {
        const QString c = correct.value(p);
        if (c.isEmpty())
            fail(QStringLiteral("position %1 has no correct letter").arg(p));
        showPosition(exam, p);
        chooseLetter(exam, firstLetterLabel, p <= right ? c.at(0) : (c == QLatin1String("A") ? 'B' : 'A'));
    }
    drive::settle();
}

// "Calificar" on `exam`, and "Calificar ahora" in the summary it shows: the time from that click until
// `result` is painted.
double gradedOnScreen(QWidget* exam, QWidget* result)
{
    bool summary = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!drive::visible("TfrmResumen"))
            return;
        poll.stop();
        summary = true;
        drive::expectPaint(result);
        drive::click(drive::control("TfrmResumen", "gbCalificar"));
    });
    poll.start();
    drive::click(drive::control(exam, "gb2"));
    poll.stop();
    if (!summary)
        fail(QStringLiteral("the summary before grading did not come"));
    const int paints = drive::settle();
    const double ms = drive::actionMs();
    if (paints == 0)
        fail(QStringLiteral("%1 was not painted").arg(result->objectName()));
    return ms;
}

// --- the rows -------------------------------------------------------------------------------------

// A label that counts the clicks it takes, and one that shows a second window: the least any Qt
// program pays on this display for a repaint after a click and for a new window shown.
class FloorLabel : public QLabel {
public:
    std::function<void()> clicked;
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { clicked(); }
};

Benchmark floors()
{
    return { { "floor_update", "floor_window" }, 8, [](RoundSamples& s, int) {
                static QWidget* base = nullptr;
                static FloorLabel* counter = nullptr;
                static FloorLabel* opener = nullptr;
                static QWidget* second = nullptr;
                if (!base) {
                    base = new QWidget;
                    base->setObjectName(QStringLiteral("floor"));
                    base->setFixedSize(800, 600);
                    counter = new FloorLabel(QStringLiteral("0"), base);
                    counter->setGeometry(100, 100, 600, 120);
                    counter->clicked = [] { counter->setText(QString::number(counter->text().toInt() + 1)); };
                    opener = new FloorLabel(QStringLiteral("Abrir"), base);
                    opener->setGeometry(100, 300, 600, 120);
                    second = new QWidget(base, Qt::Window);
                    second->setObjectName(QStringLiteral("floor2"));
                    second->setFixedSize(800, 600);
                    (new QLabel(QStringLiteral("Segunda ventana"), second))->setGeometry(100, 100, 600, 120);
                    opener->clicked = [] { second->show(); };
                }
                base->show();
                base->raise();
                base->activateWindow();
                drive::expectPaint(base);
                drive::settle();
                for (int i = 0; i < 6; ++i)
                    s["floor_update"].push_back(timedOnScreen(base, [] { drive::click(counter); }));
                for (int i = 0; i < 3; ++i) {
                    s["floor_window"].push_back(timedOnScreen(second, [] { drive::click(opener); }));
                    second->hide();
                    drive::settle();
                }
                base->hide();
                drive::settle();
            } };
}

Benchmark dataLayer()
{
    return { { "connect_query", "bare_attach", "open_query", "next_id" }, 40, [](RoundSamples& s, int) {
                const QString key = program::storedKey(QLatin1String(bench::studentKey));
                const QString path = program::mainDatabasePath();
                const QString password = program::databasePassword();
                const QString sql = QStringLiteral("Select * from ADM_USUARIOS where USUA_LOGIN=? order by USUA_ID");
                for (int i = 0; i < 6; ++i) {
                    auto start = Clock::now();
                    if (program::connectLookUpDisconnect(key) != 1)
                        fail(QStringLiteral("the login lookup did not find student 1"));
                    s["connect_query"].push_back(bench::msSince(start));
                    start = Clock::now();
                    if (bare::attachSelectDetach(path, password, sql, key) != 1)
                        fail(QStringLiteral("the bare lookup did not find student 1"));
                    s["bare_attach"].push_back(bench::msSince(start));
                    start = Clock::now();
                    if (program::lookUpOnOpenAttachment(key) != 1)
                        fail(QStringLiteral("the lookup on an open attachment did not find student 1"));
                    s["open_query"].push_back(bench::msSince(start));
                    start = Clock::now();
                    if (program::connectNextExamIdDisconnect() <= bench::chartedGrades)
                        fail(QStringLiteral("the next exam id is below the stored ones"));
                    s["next_id"].push_back(bench::msSince(start));
                }
            } };
}

Benchmark subjectExamShown()
{
    return { { "subject_shown" }, 8, [](RoundSamples& s, int) {
                for (int n = 0; n < 4; ++n) {
                    QWidget* from = chooser();
                    QWidget* exam = drive::screen("TForm5");
                    const char* button = subjectButton(n);
                    s["subject_shown"].push_back(
                        timedOnScreen(exam, [from, button] { drive::click(drive::control(from, button)); }));
                    requireVisible("TForm5");
                    drive::closeScreen(exam);
                }
            } };
}

Benchmark generalExamShown()
{
    return { { "general_shown" }, 16, [](RoundSamples& s, int) {
                QWidget* from = chooser();
                QWidget* exam = drive::screen("TForm8");
                s["general_shown"].push_back(
                    timedOnScreen(exam, [from] { drive::click(drive::control(from, "gbEGS2")); }));
                requireVisible("TForm8");
                drive::closeScreen(exam);
            } };
}

Benchmark questionViews()
{
    return { { "first_view", "repeat_view" }, 4, [](RoundSamples& s, int level) {
                // Every size takes the subjects in the same turn.
                static std::array<int, bench::levelCount> round {};
                QWidget* from = chooser();
                drive::click(drive::control(from, subjectButton(round[static_cast<std::size_t>(level)]++)));
                requireVisible("TForm5");
                QWidget* exam = drive::screen("TForm5");
                drive::settle();
                for (int p = 2; p <= 25; ++p)
                    s["first_view"].push_back(showPosition(exam, p));
                for (int p = 1; p <= 25; ++p)
                    s["repeat_view"].push_back(showPosition(exam, p));
                drive::closeScreen(exam);
            } };
}

// An answer as the student gives it: the click on a letter until the screen is painted, with the
// answer written to its work row and the time left to the exam's row; beside it the same click on the
// letter already chosen, which writes nothing (the floor), and the write alone on a connection like
// the screen's.
Benchmark answerWrites()
{
    return { { "answer_write", "answer_click", "answer_floor" }, 6,
        [](RoundSamples& s, int level) {
            static std::array<int, bench::levelCount> round {};
            QWidget* from = chooser();
            drive::click(drive::control(from, subjectButton(round[static_cast<std::size_t>(level)]++)));
            requireVisible("TForm5");
            QWidget* exam = drive::screen("TForm5");
            drive::settle();
            QWidget* letterA = drive::control(exam, "Label81");
            for (int p = 1; p <= 25; ++p) {
                showPosition(exam, p);
                s["answer_click"].push_back(timedOnScreen(exam, [letterA] { drive::click(letterA); }));
                s["answer_floor"].push_back(timedOnScreen(exam, [letterA] { drive::click(letterA); }));
            }
            Connection db(Connection::mainDatabase);
            for (int p = 1; p <= 25; ++p) {
                const auto start = Clock::now();
                exam::writeProgress(db, { Variables::ExamId, p, QStringLiteral("B"), p % 3 == 0, 1000 + p, 600'000 });
                s["answer_write"].push_back(bench::msSince(start));
            }
            drive::closeScreen(exam);
        } };
}

// The general exam's positions, first and repeat views, apart as they bring a reading passage up in
// the sheet's place or not.
Benchmark generalViews()
{
    return { { "general_first_view", "general_repeat_view", "general_passage_first", "general_passage_repeat" }, 2,
        [](RoundSamples& s, int) {
            QWidget* from = chooser();
            drive::click(drive::control(from, "gbEGS2"));
            requireVisible("TForm8");
            QWidget* exam = drive::screen("TForm8");
            drive::settle();
            QWidget* sheet = drive::control(exam, "Panel23");
            for (const char* pass : { "first", "repeat" })
                for (int p = pass[0] == 'f' ? 2 : 1; p <= 100; ++p) {
                    const double ms = showPosition(exam, p);
                    const bool passage = !sheet->isVisible();
                    const bool first = pass[0] == 'f';
                    s[passage ? (first ? "general_passage_first" : "general_passage_repeat")
                              : (first ? "general_first_view" : "general_repeat_view")]
                        .push_back(ms);
                }
            drive::closeScreen(exam);
        } };
}

// A question's first view once the program has released its idle attachments (as it does after two
// minutes without database work): the handler attaches again.
Benchmark viewAfterIdleRelease()
{
    return { { "reattach_view" }, 4, [](RoundSamples& s, int level) {
                static std::array<int, bench::levelCount> round {};
                QWidget* from = chooser();
                drive::click(drive::control(from, subjectButton(round[static_cast<std::size_t>(level)]++)));
                requireVisible("TForm5");
                QWidget* exam = drive::screen("TForm5");
                drive::settle();
                for (int p = 2; p <= 7; ++p) {
                    program::releaseIdleAttachments();
                    s["reattach_view"].push_back(showPosition(exam, p));
                }
                drive::closeScreen(exam);
            } };
}

// The synchronous writes of each action that writes: the engine's page writes to the main database
// from before the click to after it (read outside any timing).
Benchmark synchronousWrites()
{
    return { { "writes_none", "writes_draw", "writes_first_view", "writes_grade", "writes_review" }, 2,
        [](RoundSamples& s, int level) {
            static std::array<int, bench::levelCount> round {};
            const auto counted = [&s](const char* key, const std::function<void()>& action) {
                const long long before = program::pageWrites();
                action();
                drive::settle();
                // The count's own reading writes a page or two (its transaction): what one reading
                // costs, read again at once, is taken off.
                const long long after = program::pageWrites();
                const long long own = program::pageWrites() - after;
                s[key].push_back(static_cast<double>(std::max(0LL, after - before - own)));
            };
            QWidget* from = chooser();
            counted("writes_none", [] {});
            QWidget* exam = drive::screen("TForm5");
            const char* subject = subjectButton(round[static_cast<std::size_t>(level)]++);
            counted("writes_draw", [&] { drive::click(drive::control(from, subject)); });
            requireVisible("TForm5");
            for (int p = 2; p <= 6; ++p)
                counted("writes_first_view", [&] { showPosition(exam, p); });
            answerExam(exam, 25, 81, 17, 6);
            counted("writes_grade", [&] { gradedOnScreen(exam, drive::screen("TForm6")); });
            requireVisible("TForm6");
            QWidget* result = drive::screen("TForm6");
            counted("writes_review", [&] { drive::click(drive::control(result, "gb2")); });
            requireVisible("TForm7");
            drive::closeScreen(drive::screen("TForm7"));
        } };
}

Benchmark subjectGradingAndReview()
{
    return { { "grade_subject", "review_prep" }, 10, [](RoundSamples& s, int level) {
                static std::array<int, bench::levelCount> round {};
                QWidget* from = chooser();
                drive::click(drive::control(from, subjectButton(round[static_cast<std::size_t>(level)]++)));
                requireVisible("TForm5");
                QWidget* exam = drive::screen("TForm5");
                answerExam(exam, 25, 81, 17, 6);
                QWidget* result = drive::screen("TForm6");
                s["grade_subject"].push_back(gradedOnScreen(exam, result));
                requireVisible("TForm6");
                QWidget* review = drive::screen("TForm7");
                s["review_prep"].push_back(
                    timedOnScreen(review, [result] { drive::click(drive::control(result, "gb2")); }));
                requireVisible("TForm7");
                drive::closeScreen(review);
            } };
}

Benchmark generalGrading()
{
    return { { "grade_general" }, 6, [](RoundSamples& s, int) {
                QWidget* from = chooser();
                drive::click(drive::control(from, "gbEGS2"));
                requireVisible("TForm8");
                QWidget* exam = drive::screen("TForm8");
                answerExam(exam, 100, 201, 61, 22);
                QWidget* result = drive::screen("TForm9");
                s["grade_general"].push_back(gradedOnScreen(exam, result));
                requireVisible("TForm9");
                // "MENÚ", as a student leaves the result: back to the chooser (a close of the window
                // goes to the main menu, over the chooser).
                drive::click(drive::control(result, "gb1"));
                drive::settle();
            } };
}

Benchmark gradeChart()
{
    return { { "chart" }, 16, [](RoundSamples& s, int) {
                chooser();
                QWidget* history = drive::screen("TfrmMatCalif");
                drive::showScreen(history);
                drive::settle();
                QWidget* chart = drive::screen("TfrmCalif");
                s["chart"].push_back(
                    timedOnScreen(chart, [history] { drive::click(drive::control(history, "gbMAT2")); }));
                requireVisible("TfrmCalif");
                drive::closeScreen(chart);
                drive::closeScreen(history);
            } };
}

// The topic statistics of student 1 (1,000 graded exams of Pensamiento Matemático with their answer
// history) opened from the grade history chooser, and a practice on its weakest topics built from it.
Benchmark topicStatistics()
{
    return { { "topics", "practice_built" }, 12, [](RoundSamples& s, int) {
                chooser();
                QWidget* history = drive::screen("TfrmMatCalif");
                drive::showScreen(history);
                drive::settle();
                QWidget* topics = drive::screen("TfrmTemas");
                s["topics"].push_back(
                    timedOnScreen(topics, [history] { drive::click(drive::control(history, "gbTemas")); }));
                requireVisible("TfrmTemas");
                drive::click(drive::control(topics, "gbTemasMAT"));
                drive::settle();
                QWidget* practice = drive::control(topics, "gbpractica");
                if (!practice->isVisible() || !practice->isEnabled())
                    fail(QStringLiteral("Pensamiento Matemático has no weak topic to practise"));
                QWidget* exam = drive::screen("TForm5");
                s["practice_built"].push_back(timedOnScreen(exam, [practice] { drive::click(practice); }));
                requireVisible("TForm5");
                drive::closeScreen(exam);
                drive::closeScreen(topics);
                drive::closeScreen(history);
            } };
}

// The study plan of student 1 (1,000 graded exams with their answer history, missed questions in the
// review boxes, its exam date ahead) opened from the main menu; the floor is the same screen for a
// student without any exam, measured in the same rounds.
Benchmark studyPlan()
{
    return { { "plan", "plan_floor" }, 12,
        [](RoundSamples& s, int) {
            chooser();
            drive::closeScreen(drive::screen("TForm4"));
            QWidget* menu = drive::screen("TfrmMenu");
            drive::settle();
            QWidget* plan = drive::screen("TfrmPlan");
            for (const auto& [key, student] : { std::pair<const char*, int> { "plan", 1 }, { "plan_floor", 1001 } }) {
                program::setStudent(student);
                s[key].push_back(timedOnScreen(plan, [menu] { drive::click(drive::control(menu, "gbPlan")); }));
                requireVisible("TfrmPlan");
                if (student == 1 && !drive::control(plan, "gbLinea1")->isVisible())
                    fail(QStringLiteral("the study plan of student 1 is empty"));
                drive::closeScreen(plan);
                drive::settle();
            }
            program::setStudent(1);
        } };
}

Benchmark cataloguePages()
{
    return { { "catalogue_page" }, 12, [](RoundSamples& s, int) {
                chooser();
                QWidget* catalogue = drive::screen("TfrmCarreras");
                drive::showScreen(catalogue);
                drive::settle();
                QWidget* next = drive::control(catalogue, "jvg21");
                QWidget* previous = drive::control(catalogue, "jvg20");
                bool forward = true;
                for (int i = 0; i < 8; ++i) {
                    QWidget* button = forward ? next : previous;
                    if (!button->isVisible() || !button->isEnabled()) {
                        forward = !forward;
                        button = forward ? next : previous;
                        if (!button->isVisible() || !button->isEnabled())
                            fail(QStringLiteral("the catalogue has a single page"));
                    }
                    s["catalogue_page"].push_back(timedOnScreen(catalogue, [button] { drive::click(button); }));
                }
                drive::closeScreen(catalogue);
            } };
}

// bench_session in a copy of the current size's folder: "@oska-session KEY VALUE" lines.
QMap<QString, double> session(const QStringList& arguments, int level)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // A temporary folder of its own: with the program open in the user's, the session would find the
    // running copy and hand over to it.
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/oska-bench-session-XXXXXX"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (temporary.isValid())
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    child.setProcessEnvironment(environment);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_session");
    const auto start = Clock::now();
    child.start(program, QStringList(arguments) << folders->spares[static_cast<std::size_t>(level)]);
    if (!child.waitForStarted(10000))
        fail(QStringLiteral("bench_session did not start"));
    const auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        fail(QStringLiteral("bench_session %1 did not end").arg(arguments.join(' ')));
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fail(QStringLiteral("bench_session %1 failed: %2 %3")
                 .arg(arguments.join(' '), out, QString::fromUtf8(child.readAllStandardError()).left(400)));
    QMap<QString, double> values;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 3 && parts[0] == QLatin1String("@oska-session"))
            values[parts[1]] = parts[2].toDouble();
    }
    if (values.contains(QStringLiteral("painted-ns")))
        values[QStringLiteral("start-ms")]
            = (values[QStringLiteral("painted-ns")] - static_cast<double>(startNs)) / 1e6;
    return values;
}

Benchmark startToLogin()
{
    return { { "start_login" }, 8, [](RoundSamples& s, int level) {
                const auto values = session({ QStringLiteral("login") }, level);
                if (!values.contains(QStringLiteral("start-ms")))
                    fail(QStringLiteral("the login screen was not painted"));
                s["start_login"].push_back(values[QStringLiteral("start-ms")]);
            } };
}

Benchmark examMemory()
{
    return { { "memory", "memory_subject" }, 3, [](RoundSamples& s, int level) {
                for (const char* mode : { "general", "subject" }) {
                    const auto values = session({ QLatin1String(mode), QLatin1String(bench::studentKey) }, level);
                    if (!values.contains(QStringLiteral("peak-kb")))
                        fail(QStringLiteral("the %1 exam did not reach its end").arg(QLatin1String(mode)));
                    s[mode[0] == 'g' ? "memory" : "memory_subject"].push_back(
                        values[QStringLiteral("peak-kb")] / 1024.0);
                }
            } };
}

// The first login and the first exam of a process that has just started.
Benchmark freshProcess()
{
    return { { "fresh_login", "fresh_exam" }, 6, [](RoundSamples& s, int level) {
                const auto values = session({ QStringLiteral("fresh"), QLatin1String(bench::studentKey) }, level);
                if (!values.contains(QStringLiteral("login-us")) || !values.contains(QStringLiteral("exam-us")))
                    fail(QStringLiteral("the fresh session did not reach its first exam"));
                s["fresh_login"].push_back(values[QStringLiteral("login-us")] / 1000.0);
                s["fresh_exam"].push_back(values[QStringLiteral("exam-us")] / 1000.0);
            } };
}

std::vector<bench::Row> tableRows()
{
    using bench::Unit;
    const auto row = [](const char* key, const char* action, double goal, Unit unit = Unit::Milliseconds) {
        bench::Row r;
        r.key = QLatin1String(key);
        r.action = QString::fromUtf8(action);
        r.goal = goal;
        r.unit = unit;
        return r;
    };
    const auto floored = [&row](const char* key, const char* action, double goal, const char* floor) {
        bench::Row r = row(key, action, goal);
        r.floorKey = QLatin1String(floor);
        return r;
    };
    return {
        row("floor_update", "floor: a trivial window repainted after a click", 0),
        row("floor_window", "floor: a trivial second window shown", 0),
        row("connect_query", "connect + one query + disconnect", 3),
        row("open_query", "the same query and commit on an attachment held open", 0),
        row("connect_ratio", "connect + query ÷ the same on an open attachment", 1.5, Unit::Ratio),
        row("bare_attach", "bare attach + prepared select + detach", 0),
        row("next_id", "connect + next exam id + disconnect", 3),
        floored("subject_shown", "subject exam screen shown (draw, question 1)", 30, "floor_window"),
        floored("general_shown", "general exam screen shown (draw, question 1)", 45, "floor_window"),
        floored("first_view", "first view of a question", 10, "floor_update"),
        floored("repeat_view", "repeat view of a question", 5, "floor_update"),
        floored("reattach_view", "first view after the idle release (attach again)", 10, "floor_update"),
        floored("general_first_view", "general exam: first view of a question", 10, "floor_update"),
        floored("general_repeat_view", "general exam: repeat view of a question", 5, "floor_update"),
        floored("general_passage_first", "general exam: first view with its passage", 10, "floor_update"),
        floored("general_passage_repeat", "general exam: repeat view with its passage", 5, "floor_update"),
        row("answer_write", "an answer written as given (the write alone)", 2),
        floored("answer_click", "an answer chosen, written and painted", 10, "floor_update"),
        row("answer_floor", "the same click on the letter already chosen (no write)", 0),
        floored("grade_subject", "grading a subject exam (result shown)", 12, "floor_window"),
        floored("grade_general", "grading a general exam (result shown)", 30, "floor_window"),
        floored("review_prep", "review preparation (review shown)", 12, "floor_window"),
        floored("chart", "grade chart with 1,000 grades", 50, "floor_window"),
        floored("topics", "topic statistics screen, 1,000 graded exams", 100, "floor_window"),
        floored("practice_built", "practice exam built (draw, question 1)", 40, "floor_window"),
        floored("plan", "study plan screen, 1,000 graded exams", 50, "floor_window"),
        row("plan_floor", "study plan screen, a student without exams", 0),
        floored("catalogue_page", "careers catalogue page", 10, "floor_update"),
        // The pages the action's data needs and nothing more: the two of its transaction (the database
        // header when it starts, the transaction inventory when it commits), one data page for each
        // table it changes, and one index page for each index its rows must enter (a new row, or a
        // row whose key changes). A draw: the exam row (its key and three indexes of a student's
        // exams) and 25 work rows (their key): 2 + 2 + 5. A grading: the exam row (its three indexes
        // that hold the grade's subject or date), the work rows, the answer history, the sums per
        // question, the exam's answers in one row, the review boxes (a key each): 2 + 6 + 7. The
        // review: its rows and their key: 2 + 1 + 1. See DESIGN.md, "What each commit writes".
        row("writes_none", "synchronous writes: nothing (what the count leaves)", 0, Unit::Count),
        row("writes_draw", "synchronous writes: exam drawn (2 tables + 5 indexes)", 9, Unit::Count),
        row("writes_first_view", "synchronous writes: a question's first view (1 table)", 3, Unit::Count),
        row("writes_grade", "synchronous writes: exam graded (6 tables + 7 indexes)", 15, Unit::Count),
        row("writes_review", "synchronous writes: review prepared (1 table + 1 index)", 4, Unit::Count),
        row("start_login", "start to the login screen painted", 150),
        row("fresh_login", "login of a fresh process (its first attach, menu shown)", 60),
        floored("fresh_exam", "first subject exam of a fresh process (draw, question 1)", 30, "floor_window"),
        row("memory", "peak resident memory, general exam start to result", 80, Unit::Mebibytes),
        row("memory_subject", "peak resident memory, subject exam, result and review", 80, Unit::Mebibytes),
    };
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // An engine lock folder of this run's own (the engine's is per user, in the runtime folder): a
    // copy of the program or another run of the same user neither waits for this one nor slows it.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/oska-bench-runtime-XXXXXX"));
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption only(QStringLiteral("only"),
        QStringLiteral("Measure only these rows (comma-separated keys)."), QStringLiteral("keys"));
    const QCommandLineOption before(QStringLiteral("before"),
        QStringLiteral("Show the figures of an earlier run's --save file."), QStringLiteral("file"));
    const QCommandLineOption save(
        QStringLiteral("save"), QStringLiteral("Write the figures as machine-readable lines."), QStringLiteral("file"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Print the machine-readable lines too."));
    const QCommandLineOption keep(QStringLiteral("keep"),
        QStringLiteral("Make the program folders in this empty folder and leave them there (to study plans)."),
        QStringLiteral("folder"));
    const QCommandLineOption offscreen(QStringLiteral("offscreen"),
        QStringLiteral("Show the medians of an offscreen run's --save file beside the figures."),
        QStringLiteral("file"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print no table (for a run saved only)."));
    options.addOptions({ only, before, save, lines, keep, offscreen, quiet });
    options.process(app);
    const QStringList wanted = options.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/oska bench XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    const QString rootPath = options.isSet(keep) ? QDir(options.value(keep)).absolutePath() : root.path();
    if (options.isSet(keep) && !QDir().mkpath(rootPath)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(rootPath));
        return 2;
    }
    bench::StudyFolders made = bench::makeStudyFolders(rootPath);
    if (!made.error.isEmpty()) {
        std::fprintf(stderr, "the benchmark databases could not be made: %s\n", qPrintable(made.error));
        return 2;
    }
    folders = &made;
    std::printf("Databases made in %.1f s (1,000 students; 0, 10,000 and 100,000 earlier exams).\n", made.seconds);
    std::fflush(stdout);

    program::setFolder(made.folders[0]);
    program::openScreens(app);
    drive::watchBoxes();

    std::vector<bench::Row> rows = tableRows();
    const auto rowOf = [&rows](const QString& key) -> bench::Row& {
        for (auto& r : rows)
            if (r.key == key)
                return r;
        throw std::logic_error("no row " + key.toStdString());
    };
    const std::vector<Benchmark> benchmarks { floors(), dataLayer(), subjectExamShown(), generalExamShown(),
        questionViews(), generalViews(), viewAfterIdleRelease(), answerWrites(), synchronousWrites(),
        subjectGradingAndReview(), generalGrading(), gradeChart(), topicStatistics(), studyPlan(), cataloguePages(),
        startToLogin(), freshProcess(), examMemory() };

    for (const Benchmark& b : benchmarks) {
        if (!wanted.isEmpty()
            && std::none_of(b.keys.begin(), b.keys.end(), [&](const QString& k) { return wanted.contains(k); }))
            continue;
        const auto start = Clock::now();
        std::array<RoundSamples, bench::levelCount> samples;
        std::map<QString, std::vector<std::pair<double, double>>> pairs;
        QString failure;
        // Round 0 is a warm-up at every size: files opened, screens laid out once; it is not counted.
        for (int round = 0; round <= b.rounds && failure.isEmpty(); ++round) {
            std::map<QString, std::array<double, bench::levelCount>> roundMedians;
            for (int i = 0; i < bench::levelCount && failure.isEmpty(); ++i) {
                const int level = (i + round) % bench::levelCount;
                program::setFolder(made.folders[static_cast<std::size_t>(level)]);
                RoundSamples got;
                try {
                    b.round(got, level);
                } catch (const std::exception& e) {
                    failure = QString::fromUtf8(e.what());
                }
                const QStringList boxes = drive::takeUnexpectedBoxes();
                if (!boxes.isEmpty() && failure.isEmpty())
                    failure = QStringLiteral("unexpected box: ") + boxes.join(QStringLiteral("; "));
                if (round > 0)
                    for (auto& [key, values] : got) {
                        samples[static_cast<std::size_t>(level)][key].insert(
                            samples[static_cast<std::size_t>(level)][key].end(), values.begin(), values.end());
                        roundMedians[key][static_cast<std::size_t>(level)] = bench::median(values);
                    }
            }
            if (round > 0 && failure.isEmpty())
                for (const auto& [key, medians] : roundMedians)
                    pairs[key].emplace_back(medians.front(), medians.back());
        }
        for (const QString& key : b.keys) {
            bench::Row& r = rowOf(key);
            r.failure = failure;
            r.pairedMedians = pairs[key];
            for (int l = 0; l < bench::levelCount; ++l) {
                const Samples& v = samples[static_cast<std::size_t>(l)][key];
                if (!v.empty())
                    r.figures[static_cast<std::size_t>(l)]
                        = bench::Figure { bench::median(v), bench::p99(v), static_cast<int>(v.size()) };
            }
        }
        std::printf("  %s: %.1f s%s\n", qPrintable(b.keys.join(QStringLiteral(", "))), bench::msSince(start) / 1000.0,
            failure.isEmpty() ? "" : qPrintable(QStringLiteral(" — ") + failure));
        std::fflush(stdout);
    }
    program::setFolder(made.folders[0]);

    for (bench::Row& r : rows)
        if (!r.floorKey.isEmpty())
            if (const auto& f = rowOf(r.floorKey).figures.front())
                r.floor = f->median;

    // The data layer against the bare client, size by size.
    bench::Row& ratio = rowOf(QStringLiteral("connect_ratio"));
    const bench::Row& ours = rowOf(QStringLiteral("connect_query"));
    const bench::Row& bareRow = rowOf(QStringLiteral("open_query"));
    for (int l = 0; l < bench::levelCount; ++l) {
        const auto& a = ours.figures[static_cast<std::size_t>(l)];
        const auto& b = bareRow.figures[static_cast<std::size_t>(l)];
        if (a && b && b->median > 0)
            ratio.figures[static_cast<std::size_t>(l)]
                = bench::Figure { a->median / b->median, a->p99 / b->p99, a->count };
    }
    if (!wanted.isEmpty())
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                       [](const bench::Row& r) {
                           return std::all_of(r.figures.begin(), r.figures.end(), [](const auto& f) { return !f; })
                               && r.failure.isEmpty();
                       }),
            rows.end());

    QStringList machine;
    for (const bench::Row& r : rows)
        for (int l = 0; l < bench::levelCount; ++l)
            if (const auto& f = r.figures[static_cast<std::size_t>(l)])
                machine << bench::machineLine(r.key, bench::levels[static_cast<std::size_t>(l)], *f);
    if (options.isSet(lines))
        std::printf("%s\n", qPrintable(machine.join(QLatin1Char('\n'))));
    if (options.isSet(save)) {
        QFile f(options.value(save));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((machine.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    QMap<QString, QMap<int, bench::Figure>> earlier;
    QString earlierName;
    if (options.isSet(before)) {
        QFile f(options.value(before));
        if (f.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(f.readAll());
            earlier = bench::readMachineLines(text);
            earlierName = text.section(QLatin1Char('\n'), 0, 0).startsWith(QLatin1Char('#'))
                ? text.section(QLatin1Char('\n'), 0, 0).mid(1).trimmed()
                : QFileInfo(f).fileName();
        }
    }
    if (options.isSet(offscreen)) {
        QFile f(options.value(offscreen));
        if (f.open(QIODevice::ReadOnly)) {
            const auto figures = bench::readMachineLines(QString::fromUtf8(f.readAll()));
            for (bench::Row& r : rows)
                if (const auto row = figures.constFind(r.key); row != figures.constEnd())
                    if (const auto first = row->constFind(bench::levels.front()); first != row->constEnd())
                        r.offscreen = first->median;
        }
    }
    if (!options.isSet(quiet))
        std::printf("\n%s", bench::table(rows, earlier, earlierName).toUtf8().constData());
    std::fflush(stdout);

    program::closeScreens();
    for (const QString& f : made.folders)
        bench::releaseFolder(f);
    const bool allMet = std::all_of(rows.begin(), rows.end(), [](const bench::Row& r) { return r.misses().isEmpty(); });
    return allMet ? 0 : 1;
}
