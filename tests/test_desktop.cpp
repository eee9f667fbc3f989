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
#include "careers/CareerRow.h"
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
#include "history/TopicStatsScreen.h"
#include "shell/LoginScreen.h"
#include "shell/MainMenuScreen.h"
#include "shell/RegistrationScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Notices.h"
#include "widgets/SectionBar.h"

#include <QApplication>
#include <QBackingStore>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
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

// Everything down, then the login and (unless the session stays at the login) the main menu over it,
// as every session starts.
enum class SessionStart { AtMenu, AtLogin };
void startSession(SessionStart at = SessionStart::AtMenu)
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
    // Shown as the program shows them, waiting for nobody: the session's screens are modal.
    // A screen shown and at once hidden again is a race with the window manager (the map request may
    // reach it after the withdrawal), which no student meets: a session at the login never shows the menu.
    QList<Screen*> shown { screens().login };
    if (at == SessionStart::AtMenu)
        shown << screens().mainMenu;
    for (Screen* s : shown) {
        s->setWindowModality(Qt::ApplicationModal);
        s->showScreen();
    }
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
    exam_driver::gradeNow(exam);
    return screens().subjectResult;
}

QPoint cornerOf(const QWidget* s) { return desktop::onDesktop(s, QPoint(s->width() - 4, s->height() - 4)); }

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
        const auto working = [s] {
            return desktop::screenOnTop() == s && desktop::screenWithKeyboard() == s
                && QApplication::activeWindow() == s;
        };
        QVERIFY2(desktop::waitFor(working),
            qPrintable(QStringLiteral("%1: %2 is not on top with the keyboard; %3")
                           .arg(when, s->objectName(), desktop::describe())));
        desktop::settle();
        QVERIFY2(working(),
            qPrintable(QStringLiteral("%1: %2 lost the top or the keyboard; %3")
                           .arg(when, s->objectName(), desktop::describe())));
        // OSKA_DESKTOP_SHOTS=FOLDER keeps a picture of the whole desktop at each check, to look at.
        if (const QString shots = qEnvironmentVariable("OSKA_DESKTOP_SHOTS"); !shots.isEmpty())
            desktop::run(QStringLiteral("import"),
                { QStringLiteral("-window"), QStringLiteral("root"),
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(shots, QString::fromLatin1(QTest::currentTestFunction()),
                            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')),
                            QString(when).replace(QLatin1Char(' '), QLatin1Char('_'))) });
        input->reset();
        desktop::key(QStringLiteral("F12"));
        desktop::clickAt(cornerOf(s));
        QVERIFY2(desktop::waitFor([&] { return input->keys(s) > 0 && input->presses(s) > 0; }, 3000),
            qPrintable(
                QStringLiteral("%1: the key or the click did not reach %2 (reached: %3); %4")
                    .arg(when, s->objectName(), input->receivers().join(QLatin1Char(',')), desktop::describe())));
        QCOMPARE(input->receivers(), QStringList { s->objectName() });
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

    // A screen wholly beneath another of the program's gives back its window's image (on X11 a
    // shared-memory segment of its whole size) and draws nothing; uncovered, by the one above moving
    // aside or closing, it is drawn whole again, and the X server shows it as it is.
    void coveredScreensGiveBackTheirImage()
    {
        startSession();
        SubjectExamScreen* exam = startExam(1252);
        expectWorkingOn(exam, QStringLiteral("exam started"));
        const auto imageSize = [](QWidget* s) { return s->backingStore() ? s->backingStore()->size() : QSize(); };
        ExamChooserScreen* chooser = screens().examChooser;
        for (QWidget* beneath : QList<QWidget*> { screens().login, screens().mainMenu, chooser })
            QVERIFY2(imageSize(beneath).width() <= 1, qPrintable(beneath->objectName()));
        QCOMPARE(imageSize(exam), exam->size());

        const QPoint place = exam->pos();
        exam->move(place + QPoint(120, 0));
        QVERIFY2(desktop::waitFor([&] { return imageSize(chooser) == chooser->size(); }),
            "the chooser uncovered by the exam moved aside is not drawn");
        exam->move(place);
        QVERIFY2(desktop::waitFor([&] { return imageSize(chooser).width() <= 1; }),
            "the chooser covered again keeps its image");

        exam_driver::leave();
        expectWorkingOn(chooser, QStringLiteral("exam left"));
        QCOMPARE(imageSize(chooser), chooser->size());
        QVERIFY(imageSize(screens().mainMenu).width() <= 1);
        const QImage drawn = chooser->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(desktop::waitFor(
                     [&] { return desktop::windowImage(desktop::idOf(chooser), chooser->size()) == drawn; }, 3000),
            "the X server does not show the chooser as it is drawn");
    }

    // A screen hidden while covered (the exam beneath its result goes with the review) draws its
    // changes once shown again: the next exam's answer reaches the X server as it is drawn.
    void aScreenHiddenWhileCoveredDrawsWhenShownAgain()
    {
        startSession();
        SubjectResultScreen* result = gradedExam();
        // Beneath its result it gives back its image, once the result is drawn.
        QVERIFY(desktop::waitFor([] { return screens().subjectExam->backingStore()->size().width() <= 1; }));
        result->review();
        expectWorkingOn(screens().review, QStringLiteral("review"));
        QVERIFY(!screens().subjectExam->isVisible());
        QTest::mouseClick(screens().review->menuButton, Qt::LeftButton);
        SubjectExamScreen* exam = exam_driver::start(1252);
        expectWorkingOn(exam, QStringLiteral("next exam"));
        exam_driver::answer(1, exam_driver::correctLetter(1));
        const auto shownAsDrawn = [exam] {
            const QImage drawn = exam->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return desktop::windowImage(desktop::idOf(exam), exam->size()) == drawn;
        };
        QVERIFY2(desktop::waitFor(shownAsDrawn, 3000), "the answer given is not on the X server");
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
        exam_driver::gradeNow(exam);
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
        QTest::addColumn<QString>("after");
        const char* rows[][2] = {
            { "TForm1", "TForm1" }, // the close guard
            { "TForm2", "TForm2" }, { "TfrmMenu", "TfrmMenu" }, { "TForm4", "TForm4" },
            { "TForm5", "TForm5" }, // the leave question, answered no
            { "TForm8", "TForm4" }, // the leave question, answered yes
            { "TForm6", "TForm4" }, // "Regresar"
            { "TForm9", "TForm4" }, // "MENÚ"
            { "TForm7", "TForm4" }, // the menu button
            { "TfrmAviso", "TfrmMenu" }, // "Aceptar"
            { "TfrmAviso3", "TfrmMenu" }, // no
            { "TfrmCreditos", "TForm4" }, // "Regresar"
            { "TfrmCalif", "TfrmMatCalif" }, // its menu button
            { "TfrmTemas", "TfrmMatCalif" }, // "Regresar"
            { "TfrmInstruc", "TfrmMenu" }, // the bottom of the session
            { "TfrmCarreras", "TfrmMenu" }, { "TfrmMatCalif", "TfrmMenu" },
            { "TfrmDetallesCarreras", "TfrmCarreras" }, // "Regresar"
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
    void everyCloseIsADecision()
    {
        QFETCH(QString, screen);
        QFETCH(QString, after);
        const bool atLogin = screen == QLatin1String("TForm1") || screen == QLatin1String("TForm2");
        startSession(atLogin ? SessionStart::AtLogin : SessionStart::AtMenu);
        Screens& s = screens();
        if (screen == QLatin1String("TfrmAviso") || screen == QLatin1String("TfrmAviso3")) {
            Screen* box = screen == QLatin1String("TfrmAviso") ? static_cast<Screen*>(s.noticeBox) : s.confirmBox;
            expectWorkingOn(s.mainMenu, QStringLiteral("before the box"));
            Variables::ConfirmAnswer = 1; // an earlier yes
            whileUp(box, [&] {
                expectWorkingOn(box, QStringLiteral("box up"));
                desktop::requestClose(desktop::idOf(box));
                QVERIFY(desktop::waitFor([box] { return !box->isVisible(); }));
            });
            if (box == s.noticeBox)
                guidance::notice(QStringLiteral("Aviso de prueba."));
            else
                QVERIFY2(!guidance::confirm(QStringLiteral("¿Seguro?")), "a close by the window system answers no");
            if (QTest::currentTestFailed())
                return;
            expectWorkingOn(s.mainMenu, QStringLiteral("box closed"));
            return;
        }
        Screen* target = bringUp(screen);
        QVERIFY2(target, qPrintable(screen));
        expectWorkingOn(target, QStringLiteral("before the close"));
        const bool asks = screen == QLatin1String("TForm5") || screen == QLatin1String("TForm8");
        std::shared_ptr<bool> asked;
        if (asks)
            asked = whileUp(s.confirmBox, [&] {
                QCOMPARE(s.confirmBox->focusWidget(), s.confirmBox->noButton);
                expectWorkingOn(s.confirmBox, QStringLiteral("leave question"));
                desktop::click(screen == QLatin1String("TForm8") ? s.confirmBox->yesButton : s.confirmBox->noButton);
                QVERIFY(desktop::waitFor([&] { return !s.confirmBox->isVisible(); }));
            });
        desktop::requestClose(desktop::idOf(target));
        if (asks)
            QVERIFY2(desktop::waitFor([asked] { return *asked; }, 10000), "the leave question came");
        if (QTest::currentTestFailed())
            return;
        Screen* working = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == after)
                working = qobject_cast<Screen*>(w);
        QVERIFY(working);
        expectWorkingOn(working, QStringLiteral("after the close"));
        QCOMPARE(target->isVisible(), target == working);
        if (working == s.subjectExam)
            QVERIFY2(s.subjectExam->clockTimer->isActive(), "the exam goes on");
        if (target == s.subjectResult || target == s.review)
            QVERIFY2(!s.subjectExam->isVisible(), "the graded exam went with its result");
        if (s.subjectExam->isVisible())
            exam_driver::leave();
    }

    // Every Tab stop of a screen shows where the keyboard is: a control that draws a frame while it has
    // the focus, inside the window.
    void everyTabStopShowsItsFrame_data()
    {
        QTest::addColumn<QString>("screen");
        for (const char* name : { "TfrmMenu", "TForm4", "TForm5", "TForm6", "TForm7", "TForm8", "TfrmCalif",
                 "TfrmMatCalif", "TfrmCarreras", "TfrmDetallesCarreras", "TfrmInstruc", "TfrmCreditos" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyTabStopShowsItsFrame()
    {
        QFETCH(QString, screen);
        startSession();
        Screen* target = bringUp(screen);
        QVERIFY2(target, qPrintable(screen));
        expectWorkingOn(target, QStringLiteral("up"));
        QStringList stops;
        for (int i = 0; i < 40; ++i) {
            desktop::key(QStringLiteral("Tab"));
            QVERIFY(desktop::waitFor([&] { return QApplication::focusWidget() != nullptr; }));
            desktop::settle(60);
            QWidget* w = QApplication::focusWidget();
            QVERIFY2(w->window() == target,
                qPrintable(QStringLiteral("Tab left %1 for %2").arg(screen, w->window()->objectName())));
            const QString name = w->objectName() + QLatin1Char(':') + QString::fromLatin1(w->metaObject()->className());
            if (stops.contains(name))
                break;
            stops << name;
            const bool framed = qobject_cast<GraphicButton*>(w) || dynamic_cast<CareerRow*>(w)
                || qobject_cast<QComboBox*>(w)
                || (qobject_cast<QLineEdit*>(w) && static_cast<QLineEdit*>(w)->hasFrame());
            const QRect inWindow(w->mapTo(target, QPoint(0, 0)), w->size());
            QVERIFY2(framed && w->isVisible() && target->rect().contains(inWindow),
                qPrintable(QStringLiteral("%1: the stop %2 shows no frame").arg(screen, name)));
        }
        QVERIFY2(!stops.isEmpty(), qPrintable(screen));
        if (s().subjectExam->isVisible())
            exam_driver::leave();
    }

    // The careers catalogue by keyboard: Tab reaches the rows, Enter opens the career.
    void careersOpenByKeyboard()
    {
        startSession();
        CareerCatalogueScreen* catalogue = screens().careerCatalogue;
        catalogue->showScreen();
        expectWorkingOn(catalogue, QStringLiteral("catalogue up"));
        QWidget* second = catalogue->findChild<QWidget*>(QStringLiteral("JvLabel2"));
        QVERIFY(second);
        for (int i = 0; i < 30 && QApplication::focusWidget() != second; ++i) {
            desktop::key(QStringLiteral("Tab"));
            desktop::settle(60);
        }
        QCOMPARE(QApplication::focusWidget(), second);
        const QString name = static_cast<QLabel*>(second)->text();
        desktop::key(QStringLiteral("Return"));
        expectWorkingOn(screens().careerDetail, QStringLiteral("career opened"));
        QCOMPARE(screens().careerDetail->careerName->text(), name);
    }

    // A passage scrolls by keyboard while it is up; the sideways arrows still do nothing there.
    void aPassageScrollsByKeyboard()
    {
        startSession();
        SubjectExamScreen* exam = startExam(1254);
        const QList<int> drawn = exam_driver::drawnQuestions();
        int position = 0;
        for (int p = 0; p < drawn.size() && !position; ++p)
            if (drawn[p] % 1000 <= 6)
                position = p + 1;
        QVERIFY2(position, "the exam has a question of a passage");
        exam_driver::show(position);
        QTextEdit* passage = exam->board->caseViewer;
        QVERIFY(passage->isVisible());
        for (int i = 0; i < 60; ++i)
            passage->append(QStringLiteral("Otro párrafo de la lectura, largo como los de un texto de examen."));
        passage->verticalScrollBar()->setValue(0);
        expectWorkingOn(exam, QStringLiteral("passage up"));
        QScrollBar* bar = passage->verticalScrollBar();
        struct Step {
            const char* key;
            std::function<bool(int before, int after)> moved;
        };
        const Step steps[] = {
            { "Down", [](int b, int a) { return a > b; } },
            { "Next", [bar](int b, int a) { return a >= b + bar->pageStep() / 2; } },
            { "Up", [](int b, int a) { return a < b; } },
            { "End", [bar](int, int a) { return a == bar->maximum(); } },
            { "Prior", [bar](int b, int a) { return a <= b - bar->pageStep() / 2; } },
            { "Home", [](int, int a) { return a == 0; } },
            { "Right", [](int b, int a) { return a == b; } },
        };
        for (const Step& step : steps) {
            const int before = bar->value();
            const int loaded = exam->loadedPosition;
            desktop::key(QString::fromLatin1(step.key));
            desktop::settle(80);
            QVERIFY2(step.moved(before, bar->value()),
                qPrintable(
                    QStringLiteral("%1: %2 → %3").arg(QString::fromLatin1(step.key)).arg(before).arg(bar->value())));
            QCOMPARE(exam->loadedPosition, loaded);
            QVERIFY(passage->isVisible());
        }
        exam_driver::leave();
    }

private:
    static Screens& s() { return screens(); }

    // Brings `name` up the way a student reaches it, over the login and the main menu.
    Screen* bringUp(const QString& name)
    {
        Screens& s = screens();
        if (name == QLatin1String("TForm1"))
            return s.login;
        if (name == QLatin1String("TForm2")) {
            s.registration->showScreen();
            return s.registration;
        }
        if (name == QLatin1String("TfrmMenu"))
            return s.mainMenu;
        if (name == QLatin1String("TfrmTemas")) {
            s.gradeChooser->showScreen();
            QTest::mouseClick(s.gradeChooser->topicsButton, Qt::LeftButton);
            return s.topicStats;
        }
        if (name == QLatin1String("TForm4")) {
            s.examChooser->showScreen();
            return s.examChooser;
        }
        if (name == QLatin1String("TForm5"))
            return startExam(1252);
        if (name == QLatin1String("TForm8") || name == QLatin1String("TForm9")) {
            s.examChooser->showScreen();
            QTest::mouseClick(s.examChooser->generalButton, Qt::LeftButton);
            if (name == QLatin1String("TForm8"))
                return s.generalExam;
            for (int p = 1; p <= 25; ++p) {
                s.generalExam->currentPosition = p;
                s.generalExam->loadQuestion(p);
                s.generalExam->chooseOption(QLatin1Char('A'));
            }
            exam_driver::gradeNow(s.generalExam);
            return s.generalResult;
        }
        if (name == QLatin1String("TForm6"))
            return gradedExam();
        if (name == QLatin1String("TForm7")) {
            s.examChooser->showScreen();
            return exam_driver::openReviewOfTen(1252);
        }
        if (name == QLatin1String("TfrmCreditos")) {
            s.examChooser->showScreen();
            s.credits->showScreen();
            return s.credits;
        }
        if (name == QLatin1String("TfrmCalif")) {
            s.gradeChooser->showScreen();
            QTest::mouseClick(s.gradeChooser->analyticalButton, Qt::LeftButton);
            return s.gradeChart;
        }
        if (name == QLatin1String("TfrmDetallesCarreras")) {
            s.careerCatalogue->showScreen();
            s.careerCatalogue->chooseRow(1);
            return s.careerDetail;
        }
        Screen* section = name == QLatin1String("TfrmInstruc") ? static_cast<Screen*>(s.instructions)
            : name == QLatin1String("TfrmCarreras")            ? static_cast<Screen*>(s.careerCatalogue)
            : name == QLatin1String("TfrmMatCalif")            ? static_cast<Screen*>(s.gradeChooser)
                                                               : nullptr;
        if (section)
            section->showScreen();
        return section;
    }
};

OSKA_GUI_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
