// The program as it starts for a student, with a scripted student at the keyboard, for the tests
// that end a real process with a signal.
//
//   lifecycle_driver FOLDER register KEY   registers KEY on the login and registration screens
//   lifecycle_driver FOLDER login KEY      logs in with KEY
//   lifecycle_driver FOLDER grade KEY      registers KEY, then answers ten questions of a subject exam
//                                          (one rightly) and grades it
//   lifecycle_driver FOLDER exam KEY       registers KEY, starts a Pensamiento Analítico exam, lets
//                                          4 min 40 s pass on its clock, answers and marks some
//                                          positions and prints the exam's state
//   lifecycle_driver FOLDER resume KEY     logs in with KEY, prints the question about an unfinished
//                                          exam, answers yes and prints the exam's state
//   lifecycle_driver FOLDER desktop KEY    registers KEY, starts a Pensamiento Analítico exam, prints
//                                          "exam WINDOW" and then takes commands on its input, for a
//                                          test that types through the window system: "warn" (the
//                                          clock at 5 minutes left), "summary" (the grade button),
//                                          "state" (answers, warning, summary and their windows)
//
// Prints "menu <student id>" once the main menu is up, "registration" when a login key was not
// found, "graded <exam id>" once a grading stored its exam, and "notice <text>" when a notice box
// comes up (the start refused, say), then waits like the real program until it is ended. Like the
// program, it first sets the database group aside (core/data/DatabaseGroup.h). The state of an exam
// is one line: "state answers=A,0,… flags=2,5 clock=00:19:20 options=1:<hash>,…" (the options of
// every answered position as shown, in their order).

#include "app/ErrorReport.h"
#include "app/Program.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/DatabaseGroup.h"
#include "core/exam/ExamClock.h"
#include "exam/AnsweringScreen.h"
#include "exam/ExamChooserScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "guidance/ConfirmBox.h"
#include "support/ExamDriver.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
#include "widgets/Screen.h"

#include "exam/GradingSummaryBox.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

QWidget* screenNamed(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs `action` once the screen named `name` is visible.
void whenVisible(const char* name, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = screenNamed(name);
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start(10);
}

void type(QWidget* screen, const char* field, const QString& text)
{
    auto* edit = screen->findChild<QLineEdit*>(QLatin1String(field));
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void press(QWidget* screen, const char* button)
{
    QTest::mouseClick(screen->findChild<QWidget*>(QLatin1String(button)), Qt::LeftButton);
}

// The exam on screen as the student sees it: every answer, the marks, the clock and, for every answered
// position (shown for it), its options in the order they are shown.
QByteArray examState(AnsweringScreen* exam)
{
    QStringList answers;
    QStringList flags;
    QStringList options;
    for (int p = 1; p < exam->answers.size(); ++p) {
        answers << exam->answers[p];
        if (exam->board->flagShown(p))
            flags << QString::number(p);
        if (exam->answers[p] == QLatin1String("0"))
            continue;
        QTest::mouseClick(exam->board->cellLabels[static_cast<std::size_t>(p - 1)], Qt::LeftButton);
        QByteArray shown;
        for (int i = 0; i < 4; ++i)
            shown += exam->board->options[static_cast<std::size_t>(i)]->toPlainText().toUtf8() + '\n';
        options << QStringLiteral("%1:%2").arg(p).arg(
            QString::fromLatin1(QCryptographicHash::hash(shown, QCryptographicHash::Sha1).toHex().left(12)));
    }
    return QStringLiteral("state answers=%1 flags=%2 clock=%3 options=%4")
        .arg(answers.join(','), flags.join(','), exam->clockLabel->text(), options.join(','))
        .toUtf8();
}

// The scripted exam: 4 min 40 s pass, then seven positions are answered and three marked (one of them
// unanswered); the exam clock runs ahead of the real one by the time that passed.
void answerSomeOfTheExam(SubjectExamScreen* exam)
{
    static std::int64_t ahead = 0;
    exam_clock::setSource([] { return exam_clock::bootTimeMs() + ahead; });
    ahead += 277'000;
    const struct {
        int position;
        char letter;
        bool mark;
    } steps[] = { { 1, 'B', false }, { 2, 'A', true }, { 4, 'C', false }, { 5, 'A', true }, { 6, 'B', false },
        { 9, 'D', false }, { 12, 'A', false }, { 13, 0, true } };
    for (const auto& s : steps) {
        ahead += 3000;
        QTest::mouseClick(exam->board->cellLabels[static_cast<std::size_t>(s.position - 1)], Qt::LeftButton);
        if (s.letter && exam->board->offers(QChar(s.letter)))
            QTest::keyClick(exam, Qt::Key(Qt::Key_A + (s.letter - 'A')));
        else if (s.letter)
            QTest::keyClick(exam, Qt::Key_A);
        if (s.mark)
            QTest::keyClick(exam, Qt::Key_M);
    }
    exam->tick();
}

}

// The commands of the desktop mode, one a line on the standard input.
void desktopCommand(const QByteArray& command)
{
    SubjectExamScreen* exam = screens().subjectExam;
    if (command == "warn") {
        // The clock at 5 minutes left, then a tick.
        static std::int64_t ahead = 0;
        exam_clock::setSource([] { return exam_clock::bootTimeMs() + ahead; });
        ahead = (24 * 60 - 300) * 1000LL;
        exam->tick();
        say("warned " + exam->timeWarning->text().toUtf8());
    } else if (command == "summary") {
        // As a click on "Calificar" does; the summary waits modally, the commands go on meanwhile.
        QTimer::singleShot(0, exam, [exam] { exam->askToGrade(); });
        say("asked");
    } else if (command == "state") {
        QWidget* active = QApplication::activeWindow();
        say(QStringLiteral("state position=%1 answer=%2 warning=%3 summary=%4 active=%5 exam=%6 box=%7")
                .arg(exam->loadedPosition)
                .arg(exam->answers.value(exam->loadedPosition))
                .arg(exam->timeWarning->isVisible() ? 1 : 0)
                .arg(screens().gradingSummary->isVisible() ? 1 : 0)
                .arg(active ? active->winId() : 0)
                .arg(exam->winId())
                .arg(screens().gradingSummary->winId())
                .toUtf8());
    }
}

int main(int argc, char** argv)
{
    QString groupProblem;
    if (!database_group::setAside(&groupProblem))
        return 3;
    OskaApplication application(argc, argv);
    if (argc != 4)
        return 2;
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QByteArray mode = argv[2];
    const QString key = QString::fromLocal8Bit(argv[3]);

    return app::run(application, folder, [mode, key] {
        whenVisible("TfrmAviso", [](QWidget*) { say("notice " + Variables::NoticeText.simplified().toUtf8()); });
        whenVisible("TfrmMenu", [mode](QWidget*) {
            say("menu " + QByteArray::number(Variables::UserId));
            if (mode == "exam" || mode == "desktop") {
                screens().examChooser->showScreen();
                press(screens().examChooser, "gbRLM2");
            }
            if (mode != "grade")
                return;
            QTimer::singleShot(0, [] {
                exam_driver::start(1252);
                for (int p = 1; p <= 10; ++p) {
                    exam_driver::show(p);
                    exam_driver::answer(p, p == 1 ? exam_driver::correctLetter(p) : exam_driver::wrongLetter(p));
                }
                exam_driver::gradeNow(screens().subjectExam);
                if (screens().subjectResult->isVisible())
                    say("graded " + QByteArray::number(Variables::ExamId));
            });
        });
        if (mode == "exam" || mode == "resume")
            whenVisible("TForm5", [](QWidget*) {
                SubjectExamScreen* exam = screens().subjectExam;
                QTimer::singleShot(50, exam, [exam] {
                    if (exam->answers.at(1) == QLatin1String("0"))
                        answerSomeOfTheExam(exam);
                    say(examState(exam));
                });
            });
        if (mode == "desktop")
            whenVisible("TForm5", [](QWidget* exam) {
                auto* input = new QSocketNotifier(0, QSocketNotifier::Read, exam);
                QObject::connect(input, &QSocketNotifier::activated, [] {
                    char line[256];
                    if (!std::fgets(line, sizeof line, stdin))
                        return;
                    desktopCommand(QByteArray(line).trimmed());
                });
                QTimer::singleShot(300, exam, [exam] { say("exam " + QByteArray::number(exam->winId())); });
            });
        if (mode == "resume")
            whenVisible("TfrmAviso3", [](QWidget* box) {
                say("question " + static_cast<ConfirmBox*>(box)->question->text().toUtf8());
                press(box, "gb2");
            });
        whenVisible("TForm2", [mode, key](QWidget* registration) {
            if (mode == "login") {
                say("registration");
                return;
            }
            type(registration, "Edit2", key);
            type(registration, "Edit3", QStringLiteral("ALUMNA DE PRUEBA"));
            registration->findChild<QAbstractButton*>(QStringLiteral("area1"))->click();
            press(registration, "gb2");
        });
        whenVisible("TForm1", [key](QWidget* login) {
            type(login, "Edit1", key);
            press(login, "gb2");
        });
    });
}
