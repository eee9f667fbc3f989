// The shell: screens and their order, the close guard, the boxes, the error report and the single
// running copy.

#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/ScaleFit.h"
#include "app/Screens.h"
#include "app/StartupHost.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "exam/ExamChooserScreen.h"
#include "exam/SubjectExamScreen.h"
#include "guidance/ConfirmBox.h"
#include "guidance/CreditsScreen.h"
#include "guidance/NoticeBox.h"
#include "shell/LoginScreen.h"
#include "shell/MainMenuScreen.h"
#include "shell/RegistrationScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Notices.h"
#include "widgets/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

class CountingScreen : public Screen {
public:
    CountingScreen()
        : Screen(QStringLiteral("CountingScreen"))
    {
    }
    int shows = 0;

protected:
    void onShow() override { ++shows; }
};

// A screen whose show handler, close handler or key preview fails, as a database error would.
class FailingScreen : public Screen {
public:
    FailingScreen()
        : Screen(QStringLiteral("FailingScreen"))
    {
    }
    QString failIn; // "show", "close" or "key"
    int after = 0; // the statements after the failure that ran

    void fail(const QString& handler)
    {
        if (failIn == handler)
            throw DbError(QStringLiteral("No se pudo guardar."), QStringLiteral("detalle de %1").arg(handler));
        ++after;
    }

protected:
    void onShow() override { fail(QStringLiteral("show")); }
    void onClose() override { fail(QStringLiteral("close")); }
    bool previewKey(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F2)
            fail(QStringLiteral("key"));
        return Screen::previewKey(event);
    }
};

}

class TestShell : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
    }
    void cleanupTestCase() { destroyScreens(); }

    void screensCreatedOnceInOrder()
    {
        const QStringList expected { "TfrmInicio", "TfrmAviso", "TForm1", "TForm2", "TForm4", "TForm5", "TForm6",
            "TForm7", "TForm8", "TForm9", "TfrmMenu", "TfrmCreditos", "TfrmCalif", "TfrmMatCalif", "TfrmCarreras",
            "TfrmDetallesCarreras", "TfrmInstruc", "TfrmAviso3" };
        QCOMPARE(Screen::creationOrder().mid(0, expected.size()), expected);
        QCOMPARE(screens().subjectExam->size(), QSize(800, 600));
        QCOMPARE(screens().noticeBox->size(), QSize(381, 241));
        QVERIFY(screens().subjectExam->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(Variables::AppFolder.endsWith('/'));
    }

    void altF4IsRefusedOnGuardedScreens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("login") << "TForm1";
        QTest::newRow("registration") << "TForm2";
        QTest::newRow("chooser") << "TForm4";
        QTest::newRow("menu") << "TfrmMenu";
    }
    void altF4IsRefusedOnGuardedScreens()
    {
        QFETCH(QString, name);
        Screen* screen = nullptr;
        for (Screen* s : { static_cast<Screen*>(screens().login), static_cast<Screen*>(screens().registration),
                 static_cast<Screen*>(screens().examChooser), static_cast<Screen*>(screens().mainMenu) })
            if (s->objectName() == name)
                screen = s;
        QVERIFY(screen);
        screen->show();
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::keyClick(screen, Qt::Key_F4, Qt::AltModifier);
            screen->close(); // the close request Alt+F4 raises
            QVERIFY2(screen->isVisible(), qPrintable(QStringLiteral("closed on attempt %1").arg(attempt + 1)));
        }
        // The window system's own close, with no key reaching the program first: refused every time.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(!gui::closeFromWindowSystem(screen));
            QVERIFY2(screen->isVisible(),
                qPrintable(QStringLiteral("closed by the window system on attempt %1").arg(attempt + 1)));
        }
        screen->closeScreen(); // the program's own close passes
        QVERIFY(!screen->isVisible());
    }

    void altF4IsNotInterceptedElsewhere()
    {
        Screen* screen = screens().credits;
        screen->show();
        QTest::keyClick(screen, Qt::Key_F4, Qt::AltModifier);
        screen->close();
        QVERIFY(!screen->isVisible());
        screen->show();
        QVERIFY(gui::closeFromWindowSystem(screen));
        QVERIFY(!screen->isVisible());
    }

    // A click on the middle of a graphic button reaches it: no widget made after it on the same
    // screen lies over its centre and takes the click (a label laid over "Ver solución" once did).
    void nothingLiesOverAGraphicButton()
    {
        QStringList covered;
        for (const QString& name : Screen::creationOrder()) {
            QWidget* screen = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == name)
                    screen = w;
            if (!screen)
                continue;
            for (GraphicButton* button : screen->findChildren<GraphicButton*>()) {
                QWidget* parent = button->parentWidget();
                const QPoint centre = button->geometry().center();
                const QObjectList siblings = parent->children();
                for (qsizetype i = siblings.indexOf(button) + 1; i < siblings.size(); ++i) {
                    auto* above = qobject_cast<QWidget*>(siblings[i]);
                    if (above && !above->isHidden() && !above->testAttribute(Qt::WA_TransparentForMouseEvents)
                        && above->geometry().contains(centre))
                        covered
                            << QStringLiteral("%1: %2 under %3").arg(name, button->objectName(), above->objectName());
                }
            }
        }
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("; "))));
    }

    void twoNoticesInARow()
    {
        QString first, second;
        gui::acceptNextNotice(&first);
        guidance::notice(QStringLiteral("Primer aviso"));
        gui::acceptNextNotice(&second);
        guidance::notice(QStringLiteral("Segundo aviso"));
        QCOMPARE(first, QStringLiteral("Primer aviso"));
        QCOMPARE(second, QStringLiteral("Segundo aviso"));
        QVERIFY(!screens().noticeBox->isVisible());
    }

    void confirmationAnswers()
    {
        QString question;
        gui::answerNextConfirm(false, &question);
        QVERIFY(!guidance::confirm(QStringLiteral("¿Estás seguro que deseas salir?")));
        QCOMPARE(question, QStringLiteral("¿Estás seguro que deseas salir?"));
        QCOMPARE(Variables::ConfirmAnswer, 0);
        gui::answerNextConfirm(true);
        QVERIFY(guidance::confirm(QStringLiteral("¿Seguro?")));
        QCOMPARE(Variables::ConfirmAnswer, 1);
    }

    void anUnexpectedBoxFailsTheTestAtOnce()
    {
        // A box that no step awaits is closed by the test support, which fails the test with the box's
        // text; here those failures are the expected ones, so the run goes on green.
        gui::takeUnexpectedBoxes();
        QEXPECT_FAIL("", "a notice that no step awaits", Continue);
        guidance::notice(QStringLiteral("Aviso que nadie espera"));
        QVERIFY(!screens().noticeBox->isVisible());
        QCOMPARE(gui::takeUnexpectedBoxes(), QStringList { QStringLiteral("Aviso que nadie espera") });

        Variables::ConfirmAnswer = 1; // an earlier yes must not answer this question
        QEXPECT_FAIL("", "a question that no step awaits", Continue);
        const bool yes = guidance::confirm(QStringLiteral("¿Estás seguro que deseas salir?"));
        QVERIFY(!yes);
        QVERIFY(!screens().confirmBox->isVisible());
        QCOMPARE(gui::takeUnexpectedBoxes(), QStringList { QStringLiteral("¿Estás seguro que deseas salir?") });

        // An awaited box is left to its step.
        QString text;
        gui::acceptNextNotice(&text);
        guidance::notice(QStringLiteral("Aviso esperado"));
        QCOMPARE(text, QStringLiteral("Aviso esperado"));
        QVERIFY(gui::takeUnexpectedBoxes().isEmpty());
    }

    void creditsOverAScreenAndBack()
    {
        Screen* under = screens().examChooser;
        under->show();
        screens().credits->showScreen();
        QVERIFY(screens().credits->isVisible());
        gui::click(screens().credits, "gb1");
        QVERIFY(!screens().credits->isVisible());
        QVERIFY(under->isVisible());
        under->closeScreen();
    }

    void showHandlerRunsOnlyWhenHidden()
    {
        CountingScreen s;
        s.showScreen();
        s.showScreen(); // already visible: only brought to the front
        QCOMPARE(s.shows, 1);
        s.closeScreen();
        s.showScreen();
        QCOMPARE(s.shows, 2);
    }

    void errorInAHandlerIsReportedAndTheProgramGoesOn()
    {
        CountingScreen s;
        auto* button = new GraphicButton(QStringLiteral("falla"), QStringLiteral("Falla"), &s);
        button->setGeometry(10, 10, 100, 30);
        int after = 0;
        QObject::connect(button, &GraphicButton::clicked, &s, [&] {
            throw DbError(QStringLiteral("No se pudo guardar."), QStringLiteral("detalle técnico 4711"));
            ++after;
        });
        s.show();
        QString shown;
        gui::acceptNextNotice(&shown);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("No se pudo guardar."));
        QCOMPARE(after, 0);
        QFile log(error_report::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("detalle técnico 4711"));
        // And the next click works the same.
        gui::acceptNextNotice(&shown);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("No se pudo guardar."));
    }

    // Each kind of handler runs inside the guard: its error is reported there and then, the rest of
    // the handler is skipped, and the code that set the handler off goes on, even where no event of
    // the application carries it (a button clicked by the program itself).
    void everyKindOfHandlerIsGuarded_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::newRow("button") << "button";
        QTest::newRow("show") << "show";
        QTest::newRow("close") << "close";
        QTest::newRow("key") << "key";
    }
    void everyKindOfHandlerIsGuarded()
    {
        QFETCH(QString, handler);
        FailingScreen s;
        int afterButton = 0;
        auto* button = new GraphicButton(QStringLiteral("falla"), QStringLiteral("Falla"), &s);
        connectGuarded(button, &GraphicButton::clicked, &s, [&] {
            s.fail(QStringLiteral("button"));
            ++afterButton;
        });
        if (handler != QLatin1String("show"))
            s.showScreen();
        const int before = s.after;
        s.failIn = handler;
        QString shown;
        gui::acceptNextNotice(&shown);
        if (handler == QLatin1String("button"))
            button->click();
        else if (handler == QLatin1String("show"))
            s.showScreen();
        else if (handler == QLatin1String("close"))
            s.closeScreen();
        else
            QTest::keyClick(&s, Qt::Key_F2);
        gui::cancelPending(); // here the code that set the handler off goes on
        QCOMPARE(shown, QStringLiteral("No se pudo guardar."));
        QCOMPARE(s.after, before);
        QCOMPARE(afterButton, 0);
        QCOMPARE(s.isVisible(), handler != QLatin1String("close"));
        QFile log(error_report::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(QStringLiteral("detalle de %1").arg(handler).toUtf8()));
        s.failIn.clear();
        s.closeScreen();
    }

    // A scale at which the 800 x 600 screens would not fit the screen's free area is lowered until
    // they do; one that fits is kept.
    void scaleIsLoweredUntilTheScreensFit_data()
    {
        // The free area as the screen reports it, in units of the current scale.
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("expected");
        QTest::newRow("fits") << QSizeF(1920, 1040) << 1.0 << 1.0;
        QTest::newRow("exactly") << QSizeF(800, 600) << 1.0 << 1.0;
        QTest::newRow("scale 2 on 1280x1024") << QSizeF(640, 512) << 2.0 << 1.6;
        QTest::newRow("scale 1.5 on 1366x768 with a task bar") << QSizeF(910.67, 485.33) << 1.5 << 1.21;
        QTest::newRow("small netbook") << QSizeF(1024, 552) << 1.0 << 0.92;
    }
    void scaleIsLoweredUntilTheScreensFit()
    {
        QFETCH(QSizeF, available);
        QFETCH(double, current);
        QFETCH(double, expected);
        const double fitting = scale_fit::fittingFactor(available, QSize(800, 600), current);
        QCOMPARE(fitting, expected);
        // In device pixels the window then lies within the free area.
        QVERIFY(800 * fitting <= available.width() * current + 1e-6);
        QVERIFY(600 * fitting <= available.height() * current + 1e-6);
    }

    // What a second start does (the single-instance marker's message) with login -> menu stacked and
    // no active window: the menu comes forward, and the screens below it take no click and no key.
    // With a notice box up over the menu, the box comes forward and the menu is blocked in turn.
    void secondStartRaisesTheTopOfTheChainAndTheScreensBelowTakeNoInput()
    {
        LoginScreen* login = screens().login;
        MainMenuScreen* menu = screens().mainMenu;
        login->keyField->clear();
        QSignalSpy loginPressed(login->enterButton, &QAbstractButton::pressed);
        auto* menuButton = menu->findChildren<QAbstractButton*>().value(0);
        QVERIFY(menuButton);
        QSignalSpy menuPressed(menuButton, &QAbstractButton::pressed);
        const auto clickThroughWindowSystem = [](QWidget* target) {
            QWidget* window = target->window();
            QTest::mouseClick(
                window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
        };
        bool menuChecked = false;
        bool noticeChecked = false;
        gui::whenShown(menu, [&] {
            QApplication::setActiveWindow(nullptr);
            screens().startupHost->bringToFront();
            QCOMPARE(Screen::topmost(), static_cast<Screen*>(menu));
            QCOMPARE(menu->windowHandle()->transientParent(), login->windowHandle());
            clickThroughWindowSystem(login->enterButton);
            login->keyField->setFocus();
            QTest::keyClick(login->windowHandle(), Qt::Key_A);
            QCOMPARE(loginPressed.count(), 0);
            QCOMPARE(login->keyField->text(), QString());
            menuChecked = true;

            gui::whenShown(screens().noticeBox, [&] {
                QApplication::setActiveWindow(nullptr);
                screens().startupHost->bringToFront();
                QCOMPARE(Screen::topmost(), static_cast<Screen*>(screens().noticeBox));
                clickThroughWindowSystem(menuButton);
                QCOMPARE(menuPressed.count(), 0);
                noticeChecked = true;
                screens().noticeBox->closeScreen();
            });
            guidance::notice(QStringLiteral("Aviso de prueba"));
            // Once the box is gone the menu takes clicks again.
            clickThroughWindowSystem(menuButton);
            QCOMPARE(menuPressed.count(), 1);
            menu->closeScreen();
        });
        gui::whenShown(login, [&] {
            menu->showModal();
            login->closeScreen();
        });
        login->showModal();
        gui::cancelPending();
        QVERIFY(menuChecked);
        QVERIFY(noticeChecked);
    }

    // A button shows its passive face whenever the pointer is not over it, also after its screen
    // was hidden under the pointer and shown again.
    void buttonFaceFollowsThePointerAcrossHideAndShow_data()
    {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("button");
        QTest::newRow("result review") << "TForm6"
                                       << "gb2";
        QTest::newRow("result back") << "TForm6"
                                     << "gb1";
        QTest::newRow("chooser subject") << "TForm4"
                                         << "gbMAT2";
        QTest::newRow("section bar") << "TForm4"
                                     << "gb6";
        QTest::newRow("login enter") << "TForm1"
                                     << "gb2";
    }
    void buttonFaceFollowsThePointerAcrossHideAndShow()
    {
        QFETCH(QString, screenName);
        QFETCH(QString, button);
        Screen* screen = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == screenName)
                screen = qobject_cast<Screen*>(w);
        QVERIFY(screen);
        Variables::ResultCorrect = QStringLiteral("20"); // the result screen shows its review button
        auto* b = screen->findChild<GraphicButton*>(button);
        QVERIFY(b);
        auto restore = qScopeGuard([&] {
            screen->closeAllowed = true;
            screen->closeScreen();
            Variables::ResultCorrect.clear();
        });
        // The pointer is placed for real; its entering and leaving the button are told to the button
        // as a desktop tells them (the headless platform tells them only at a scale of 1).
        const QPoint away(4, 300); // inside the screen, over no button
        auto pointAway = [&] {
            QCursor::setPos(screen->mapToGlobal(away));
            QCoreApplication::processEvents();
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(b, &leave);
        };
        auto pointAtButton = [&] {
            const QPoint centre = b->rect().center();
            QCursor::setPos(b->mapToGlobal(centre));
            QCoreApplication::processEvents();
            QEnterEvent enter(centre, centre, b->mapToGlobal(QPointF(centre)));
            QCoreApplication::sendEvent(b, &enter);
        };

        QCursor::setPos(screen->mapToGlobal(away));
        screen->showScreen();
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Passive);
        pointAtButton();
        QCOMPARE(b->face(), GraphicButton::Face::Active);

        // Hidden with the pointer on the button (no leave comes), shown again with the pointer elsewhere.
        screen->closeScreen();
        QCoreApplication::processEvents();
        QCursor::setPos(screen->mapToGlobal(away));
        QCoreApplication::processEvents();
        screen->showScreen();
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Passive);

        // Hidden with the pointer elsewhere, shown again under the pointer: active at once.
        const QPoint onButton = b->mapToGlobal(b->rect().center());
        pointAway();
        screen->closeScreen();
        QCursor::setPos(onButton);
        QCoreApplication::processEvents();
        screen->showScreen();
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Active);
        pointAway();
        QCOMPARE(b->face(), GraphicButton::Face::Passive);
    }

    // The fixed texts of the screens, as the student reads them, and each one whole in its place.
    // "band" is the title on a screen's header band.
    void fixedCaptions_data()
    {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        struct Row {
            const char* screen;
            const char* control;
            const char* property;
            const char* text;
        };
        static const Row rows[] = {
            { "TForm2", "Label1", "text", "Clave de usuario:" },
            { "TForm2", "Label2", "text", "Confirmar clave de usuario:" },
            { "TForm2", "Label3", "text", "Nombre completo:" },
            { "TForm2", "Label4", "text", "Elige el área que corresponde a tu carrera:" },
            { "TfrmMenu", "gbsalir", "toolTip", "Salir" },
            { "TForm4", "Label1", "text", "EXAMEN" },
            { "TForm4", "gbRLM2", "text", "Pensamiento Analítico" },
            { "TForm4", "gbMAT2", "text", "Pensamiento Matemático" },
            { "TForm4", "gbRV2", "text", "CCE: Comprensión Lectora" },
            { "TForm4", "gbESP2", "text", "CCE: Estructura de la Lengua" },
            { "TForm4", "JvBehaviorLabel1", "text", "Generando Examen ..." },
            { "TForm4", "gbsalir", "toolTip", "Salir" },
            { "TForm5", "Label206", "text", "EXAMEN POR MATERIA" },
            { "TForm5", "relojlabel1", "text", "00:00:00" },
            { "TForm5", "visor", "toolTip", "Haz click para cerrar" },
            { "TForm5", "auxiliar", "toolTip", "Haz click para expandir" },
            { "TForm5", "gb_pregunta", "toolTip", "Ver preguntas" },
            { "TForm6", "band", "", "RESULTADOS" },
            { "TForm6", "Label1", "text", "MATERIA :" },
            { "TForm6", "caption1", "text", "ACIERTOS" },
            { "TForm6", "caption2", "text", "ERRORES" },
            { "TForm6", "caption3", "text", "SIN CONTESTAR" },
            { "TForm6", "caption4", "text", "CALIFICACIÓN" },
            { "TForm7", "Label206", "text", "EXAMEN POR MATERIA" },
            { "TForm8", "Label206", "text", "EXAMEN GENERAL" },
            { "TForm8", "visor", "toolTip", "Haz click para cerrar" },
            { "TForm9", "band", "", "RESULTADOS" },
            { "TForm9", "Label1", "text", "EXAMEN GENERAL" },
            { "TForm9", "Label8", "text", "ACIERTOS" },
            { "TForm9", "Label9", "text", "ERRORES" },
            { "TForm9", "Label10", "text", "SIN CONTESTAR" },
            { "TForm9", "Label11", "text", "CALIFICACIÓN" },
            { "TForm9", "Label12", "text", "PENSAMIENTO ANALÍTICO" },
            { "TForm9", "Label13", "text", "PENSAMIENTO MATEMÁTICO" },
            { "TForm9", "Label14", "text", "CCE: ESTRUCTURA DE LA LENGUA" },
            { "TForm9", "Label15", "text", "CCE: COMPRENSIÓN LECTORA" },
            { "TForm9", "gb1", "text", "MENÚ" },
            { "TfrmCalif", "Label5", "text", "Comparar mi calificación contra la media de:" },
            { "TfrmCalif", "Label3", "text", "Zona:" },
            { "TfrmCalif", "Label4", "text", "Carrera:" },
            { "TfrmCalif", "Panel22", "text", "Calif." },
            { "TfrmMatCalif", "Label1", "text", "CALIFICACIÓN" },
            { "TfrmMatCalif", "gbEGS2", "text", "Examen General" },
            { "TfrmCarreras", "Label1", "text", "CARRERAS" },
            { "TfrmCarreras", "gbsalir", "toolTip", "Salir" },
            { "TfrmDetallesCarreras", "Panel2", "text", "Datos/Zona" },
            { "TfrmDetallesCarreras", "Panel8", "text", "Lugares" },
            { "TfrmDetallesCarreras", "Panel9", "text", "Solicitantes" },
            { "TfrmDetallesCarreras", "Panel10", "text", "% Aceptados" },
            { "TfrmInstruc", "gbsalir", "toolTip", "Salir" },
        };
        for (const Row& r : rows)
            QTest::addRow("%s %s %s", r.screen, r.control, r.property)
                << r.screen << r.control << r.property << QString::fromUtf8(r.text);
    }
    void fixedCaptions()
    {
        QFETCH(QString, screenName);
        QFETCH(QString, control);
        QFETCH(QString, property);
        QFETCH(QString, text);
        Screen* screen = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == screenName)
                screen = qobject_cast<Screen*>(w);
        QVERIFY(screen);
        if (control == QLatin1String("band")) {
            QCOMPARE(screen->bandTitleText(), text);
            return;
        }
        auto* w = screen->findChild<QWidget*>(control);
        QVERIFY2(w, qPrintable(control));
        QCOMPARE(w->property(property.toLatin1().constData()).toString(), text);
        if (property != QLatin1String("text"))
            return;
        // Whole in its place: one line of a label that does not wrap, a button's face.
        int room = w->contentsRect().width();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap())
                return;
            room -= 2 * label->margin() + label->indent();
        } else {
            room -= 8;
        }
        const int needed = w->fontMetrics().horizontalAdvance(text);
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("needs %1 px, has %2").arg(needed).arg(room)));
    }

    void secondStartExitsZeroAndBringsTheFirstForward()
    {
        QVERIFY(screens().startupHost->listenForSecondStart());
        QSignalSpy front(screens().startupHost, &StartupHost::broughtToFront);
        Screen* working = screens().examChooser;
        working->showScreen();
        working->showMinimized();
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        second.start(fixture::builtProgramFolder() + "/Oska07");
        QVERIFY(second.waitForStarted());
        auto stop = qScopeGuard([&] {
            if (second.state() != QProcess::NotRunning) {
                second.kill();
                second.waitForFinished();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(front.count(), 1, 5000);
        QVERIFY(!working->isMinimized());
        working->closeScreen();
    }
};

OSKA_GUI_TEST_MAIN(TestShell)
#include "test_shell.moc"
