// The screens on a real desktop: an X display with a window manager (or none), driven through the
// window system as a student's keyboard, mouse, switcher and taskbar drive them. Run by
// tests/desktop-session.sh; see tests/CMakeLists.txt.

#include "support/Desktop.h"
#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "careers/CareerDetailScreen.h"
#include "core/data/Connection.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GeneralExamScreen.h"
#include "exam/GeneralResultScreen.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "guidance/ConfirmBox.h"
#include "guidance/CreditsScreen.h"
#include "guidance/InstructionsScreen.h"
#include "guidance/NoticeBox.h"
#include "history/GradeChartScreen.h"
#include "history/GradeChooserScreen.h"
#include "shell/LoginScreen.h"
#include "shell/MainMenuScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Notices.h"
#include "widgets/SectionBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

using desktop::WindowId;

namespace {

QList<Screen*> visibleScreens()
{
    QList<Screen*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<Screen*>(w); s && s->isVisible())
            shown << s;
    return shown;
}

// Everything down, then the login and the main menu over it, as every session starts.
void startSession()
{
    gui::cancelPending();
    while (Screen* top = Screen::topmost()) {
        top->closeAllowed = true;
        top->hide();
    }
    for (Screen* s : visibleScreens())
        s->hide();
    // The window system takes the keyboard away from the hidden screens before the next session shows
    // them again (shown at once, Qt would take the old focus for the new one and never activate it).
    desktop::waitFor([] { return !QGuiApplication::focusWindow(); }, 3000);
    screens().login->showScreen();
    screens().mainMenu->showScreen();
}

SubjectExamScreen* startExam(int subject)
{
    screens().mainMenu->showScreen();
    screens().examChooser->showScreen();
    return exam_driver::start(subject);
}

// A subject exam with ten answers, graded: its result is up.
SubjectResultScreen* gradedExam()
{
    SubjectExamScreen* exam = startExam(1252);
    for (int p = 1; p <= 10; ++p) {
        exam_driver::show(p);
        exam_driver::answer(p, exam_driver::correctLetter(p));
    }
    QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
    return screens().subjectResult;
}

QPoint cornerOf(const QWidget* s) { return s->mapToGlobal(QPoint(s->width() - 4, s->height() - 4)); }

// Runs `step` while `box` is up: the boxes wait in an event loop of their own until they close, so the
// test's step runs inside it. Should the step fail before closing the box, the box is taken down, so
// the test goes on to its end. Returns a flag that turns true once the step is over.
std::shared_ptr<bool> whileUp(Screen* box, std::function<void()> step)
{
    auto done = std::make_shared<bool>(false);
    gui::whenShown(box, [box, step, done] {
        step();
        if (box->isVisible())
            box->closeScreen();
        *done = true;
    });
    return done;
}

}

class TestDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    std::unique_ptr<desktop::InputCounter> input;

    // `s` is on top of the desktop's stack and has the keyboard (for the window system and for Qt), and
    // stays so once the window system is quiet; a key and a click reach it and no other screen.
    void expectWorkingOn(QWidget* s, const QString& when)
    {
        QElapsedTimer t; t.start();
        const auto working = [s] {
            return desktop::screenOnTop() == s && desktop::screenWithKeyboard() == s && QApplication::activeWindow() == s;
        };
        QVERIFY2(desktop::waitFor(working),
            qPrintable(QStringLiteral("%1: %2 is not on top with the keyboard; %3")
                    .arg(when, s->objectName(), desktop::describe())));
        desktop::settle();
        QVERIFY2(working(),
            qPrintable(QStringLiteral("%1: %2 lost the top or the keyboard; %3")
                    .arg(when, s->objectName(), desktop::describe())));
        if (qEnvironmentVariableIsSet("OSKA_DEBUG_TIMES")) qDebug() << "working" << when << t.elapsed();
        input->reset();
        desktop::key(QStringLiteral("F12"));
        desktop::clickAt(cornerOf(s));
        QVERIFY2(desktop::waitFor([&] { return input->keys(s) > 0 && input->presses(s) > 0; }, 3000),
            qPrintable(QStringLiteral("%1: the key or the click did not reach %2 (reached: %3); %4")
                    .arg(when, s->objectName(), input->receivers().join(QLatin1Char(',')), desktop::describe())));
        QCOMPARE(input->receivers(), QStringList { s->objectName() });
        if (qEnvironmentVariableIsSet("OSKA_DEBUG_TIMES")) qDebug() << "checked" << when << t.elapsed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(desktop::onX11(), "a desktop test runs on X11, through tests/desktop-session.sh");
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        Variables::UserId = 4;
        Variables::UserName = QStringLiteral("ALUMNO");
        Variables::AreaCode = QStringLiteral("3");
        fixture::addExamRecords(8, 4);
        input = std::make_unique<desktop::InputCounter>();
    }
    void cleanupTestCase()
    {
        input.reset();
        startSession();
        destroyScreens();
    }
    void cleanup() { gui::cancelPending(); }

    // One stack: every screen after the first belongs to the one it was opened from, stays out of the
    // taskbar and the switcher, and keeps its size and place.
    void theScreensAreOneStack()
    {
        startSession();
        SubjectExamScreen* exam = startExam(1252);
        expectWorkingOn(exam, QStringLiteral("exam started"));
        const QList<QWidget*> chain { screens().login, screens().mainMenu, screens().examChooser, exam };
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        for (int i = 0; i < chain.size(); ++i) {
            const WindowId id = desktop::idOf(chain[i]);
            const QString name = chain[i]->objectName();
            QCOMPARE(desktop::transientFor(id), i == 0 ? WindowId(0) : desktop::idOf(chain[i - 1]));
            const QStringList states = desktop::states(id);
            QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) == (i > 0), qPrintable(name));
            QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")) == (i > 0), qPrintable(name));
            QCOMPARE(chain[i]->size(), QSize(800, 600));
            QCOMPARE(chain[i]->windowHandle()->geometry().topLeft(), area.center() - QPoint(400, 300));
        }
        if (desktop::windowManagerRuns())
            QCOMPARE(desktop::taskbarEntries(), QList<WindowId> { desktop::idOf(screens().login) });
        QCOMPARE(desktop::stacking().size(), chain.size());
        exam_driver::leave();
    }

    // After a box or a screen closes, the one it was opened from is on top and has the keyboard.
    void theStudentStaysWhereTheyWere_data()
    {
        QTest::addColumn<QString>("close");
        for (const char* c : { "notice by Enter", "notice by mouse", "leave question: No by Enter",
                 "leave question: No by mouse", "credits back", "chart back" })
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void theStudentStaysWhereTheyWere()
    {
        QFETCH(QString, close);
        startSession();
        if (close.startsWith(QLatin1String("notice")) || close.startsWith(QLatin1String("leave"))) {
            SubjectExamScreen* exam = startExam(1252);
            expectWorkingOn(exam, QStringLiteral("exam started"));
            Screen* box = close.startsWith(QLatin1String("notice")) ? static_cast<Screen*>(screens().noticeBox)
                                                                    : screens().confirmBox;
            const auto done = whileUp(box, [&] {
                QWidget* closer = screens().noticeBox->acceptButton;
                if (box == screens().confirmBox) {
                    // Before anything is clicked: a click elsewhere on the box takes the focus there.
                    QCOMPARE(box->focusWidget(), screens().confirmBox->noButton);
                    closer = screens().confirmBox->noButton;
                }
                expectWorkingOn(box, QStringLiteral("box up"));
                if (box == screens().confirmBox)
                    screens().confirmBox->noButton->setFocus(); // Enter now answers what a stray Enter would
                if (close.endsWith(QLatin1String("Enter")))
                    desktop::key(QStringLiteral("Return"));
                else
                    desktop::click(closer);
                QVERIFY(desktop::waitFor([box] { return !box->isVisible(); }));
            });
            if (box == screens().noticeBox)
                guidance::notice(QStringLiteral("Aviso de prueba."));
            else
                desktop::click(exam->menuButton);
            QVERIFY(desktop::waitFor([done] { return *done; }));
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(exam->isVisible(), "the exam is still up");
            expectWorkingOn(exam, close);
            QVERIFY2(exam->clockTimer->isActive(), "the exam goes on");
            exam_driver::leave();
            return;
        }
        Screen* opener = nullptr;
        Screen* opened = nullptr;
        QWidget* back = nullptr;
        if (close == QLatin1String("credits back")) {
            opener = screens().examChooser;
            opener->showScreen();
            expectWorkingOn(opener, QStringLiteral("chooser up"));
            desktop::click(screens().examChooser->findChild<SectionBar*>()->creditsButton);
            opened = screens().credits;
            back = screens().credits->backButton;
        } else {
            opener = screens().gradeChooser;
            opener->showScreen();
            expectWorkingOn(opener, QStringLiteral("grade chooser up"));
            desktop::click(screens().gradeChooser->analyticalButton);
            opened = screens().gradeChart;
            back = screens().gradeChart->backButton;
        }
        expectWorkingOn(opened, QStringLiteral("opened"));
        desktop::click(back);
        QVERIFY(desktop::waitFor([opened] { return !opened->isVisible(); }));
        expectWorkingOn(opener, close);
    }

    // A switcher, a taskbar or a focus request aimed at a screen with another above it leaves the
    // student on the top one; a click where a lower screen's button lies reaches the top one only, and
    // the exam is graded as the subject it was drawn in.
    void lowerScreensStayOutOfReach()
    {
        startSession();
        SubjectExamScreen* exam = startExam(1252);
        expectWorkingOn(exam, QStringLiteral("exam started"));
        if (desktop::windowManagerRuns()) {
            desktop::key(QStringLiteral("alt+Tab"));
            expectWorkingOn(exam, QStringLiteral("Alt+Tab"));
        }
        for (Screen* lower : { static_cast<Screen*>(screens().login), static_cast<Screen*>(screens().mainMenu),
                 static_cast<Screen*>(screens().examChooser) }) {
            desktop::activate(desktop::idOf(lower));
            expectWorkingOn(exam, QStringLiteral("activation of %1").arg(lower->objectName()));
        }
        input->reset();
        desktop::click(screens().examChooser->mathematicsButton);
        desktop::settle();
        QCOMPARE(input->presses(screens().examChooser), 0);
        QCOMPARE(Variables::SubjectCode, 1252);
        for (int p = 1; p <= 10; ++p) {
            exam_driver::show(p);
            exam_driver::answer(p, exam_driver::correctLetter(p));
        }
        QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
        expectWorkingOn(screens().subjectResult, QStringLiteral("graded"));
        Connection db(Connection::mainDatabase);
        db.connect();
        const ResultSet row = db.query(
            QStringLiteral("Select EXA_MATERIA, EXA_CALIF_RM, EXA_CALIF_MAT from ADM_EXAMENES where EXA_ID = %1")
                .arg(Variables::ExamId));
        QCOMPARE(row.integer(0, "EXA_MATERIA"), 1252);
        QVERIFY(!row.isNull(0, "EXA_CALIF_RM"));
        QVERIFY(row.isNull(0, "EXA_CALIF_MAT"));
        db.disconnect();
    }

    // What a close by the window system does on each screen: the screen then working, and whether the
    // closed one is still up.
    void everyCloseIsADecision_data()
    {
        QTest::addColumn<QString>("screen");
        for (const char* s : { "TForm1", "TfrmMenu", "TForm4", "TForm5", "TForm8", "TForm6", "TForm9", "TForm7",
                 "TfrmAviso", "TfrmAviso3", "TfrmCreditos", "TfrmCalif", "TfrmInstruc", "TfrmCarreras",
                 "TfrmDetallesCarreras", "TfrmMatCalif" })
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void everyCloseIsADecision()
    {
        QFETCH(QString, screen);
        startSession();
        Screens& s = screens();
        Screen* target = nullptr;
        Screen* after = nullptr; // the screen working once the close is answered
        bool asks = false; // the leave question comes, answered as the row says
        bool answerYes = false;
        if (screen == QLatin1String("TForm1") || screen == QLatin1String("TfrmMenu")) {
            target = screen == QLatin1String("TForm1") ? static_cast<Screen*>(s.login) : s.mainMenu;
            if (target == s.login)
                s.mainMenu->hide();
            after = target;
        } else if (screen == QLatin1String("TForm4")) {
            s.examChooser->showScreen();
            target = after = s.examChooser;
        } else if (screen == QLatin1String("TForm5")) {
            target = after = startExam(1252);
            asks = true;
        } else if (screen == QLatin1String("TForm8")) {
            s.examChooser->showScreen();
            QTest::mouseClick(s.examChooser->generalButton, Qt::LeftButton);
            target = s.generalExam;
            after = s.examChooser;
            asks = answerYes = true;
        } else if (screen == QLatin1String("TForm6")) {
            target = gradedExam();
            after = s.examChooser;
        } else if (screen == QLatin1String("TForm9")) {
            s.examChooser->showScreen();
            QTest::mouseClick(s.examChooser->generalButton, Qt::LeftButton);
            for (int p = 1; p <= 25; ++p) {
                s.generalExam->currentPosition = p;
                s.generalExam->loadQuestion(p);
                s.generalExam->chooseOption(QLatin1Char('A'));
            }
            QTest::mouseClick(s.generalExam->gradeButton, Qt::LeftButton);
            target = s.generalResult;
            after = s.examChooser;
        } else if (screen == QLatin1String("TForm7")) {
            s.examChooser->showScreen();
            target = exam_driver::openReviewOfTen(1252);
            after = s.examChooser;
        } else if (screen == QLatin1String("TfrmAviso") || screen == QLatin1String("TfrmAviso3")) {
            after = s.mainMenu;
            target = screen == QLatin1String("TfrmAviso") ? static_cast<Screen*>(s.noticeBox) : s.confirmBox;
            expectWorkingOn(after, QStringLiteral("before the box"));
            Variables::ConfirmAnswer = 1; // an earlier yes
            whileUp(target, [&] {
                expectWorkingOn(target, QStringLiteral("box up"));
                desktop::requestClose(desktop::idOf(target));
                QVERIFY(desktop::waitFor([target] { return !target->isVisible(); }));
            });
            if (target == s.noticeBox)
                guidance::notice(QStringLiteral("Aviso de prueba."));
            else
                QVERIFY2(!guidance::confirm(QStringLiteral("¿Seguro?")), "a close by the window system answers no");
            if (QTest::currentTestFailed())
                return;
            expectWorkingOn(after, QStringLiteral("box closed"));
            return;
        } else if (screen == QLatin1String("TfrmCreditos")) {
            s.examChooser->showScreen();
            target = s.credits;
            target->showScreen();
            after = s.examChooser;
        } else if (screen == QLatin1String("TfrmCalif")) {
            s.gradeChooser->showScreen();
            QTest::mouseClick(s.gradeChooser->analyticalButton, Qt::LeftButton);
            target = s.gradeChart;
            after = s.gradeChooser;
        } else if (screen == QLatin1String("TfrmDetallesCarreras")) {
            s.careerCatalogue->showScreen();
            s.careerCatalogue->chooseRow(1);
            target = s.careerDetail;
            after = s.careerCatalogue;
        } else {
            // The sections without a close guard: the main menu, the bottom of the session.
            target = screen == QLatin1String("TfrmInstruc") ? static_cast<Screen*>(s.instructions)
                : screen == QLatin1String("TfrmCarreras")   ? static_cast<Screen*>(s.careerCatalogue)
                                                            : static_cast<Screen*>(s.gradeChooser);
            target->showScreen();
            after = s.mainMenu;
        }
        QVERIFY(target);
        expectWorkingOn(target, QStringLiteral("before the close"));
        std::shared_ptr<bool> asked;
        if (asks)
            asked = whileUp(s.confirmBox, [&] {
                QCOMPARE(s.confirmBox->focusWidget(), s.confirmBox->noButton);
                expectWorkingOn(s.confirmBox, QStringLiteral("leave question"));
                desktop::click(answerYes ? s.confirmBox->yesButton : s.confirmBox->noButton);
                QVERIFY(desktop::waitFor([&] { return !s.confirmBox->isVisible(); }));
            });
        desktop::requestClose(desktop::idOf(target));
        if (asks)
            QVERIFY2(desktop::waitFor([asked] { return *asked; }, 10000), "the leave question came");
        if (QTest::currentTestFailed())
            return;
        expectWorkingOn(after, QStringLiteral("after the close"));
        QCOMPARE(target->isVisible(), target == after);
        if (after == s.subjectExam)
            QVERIFY2(s.subjectExam->clockTimer->isActive(), "the exam goes on");
        if (target == s.subjectResult || target == s.generalResult || target == s.review)
            QVERIFY2(!s.subjectExam->isVisible(), "the graded exam went with its result");
        if (s.subjectExam->isVisible())
            exam_driver::leave();
    }
};

OSKA_GUI_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
