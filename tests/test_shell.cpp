// The shell: screens and their order, the close guard, the boxes, the error report and the single
// running copy.

#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Inicio.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "data/Connection.h"
#include "exam/Examen1.h"
#include "exam/Materias.h"
#include "guidance/GraphicButton.h"
#include "guidance/Notices.h"
#include "guidance/untAviso.h"
#include "guidance/untCreditos.h"
#include "shell/Ingreso.h"
#include "shell/Registro.h"
#include "shell/untMenu.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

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
        QCOMPARE(screens().form5->size(), QSize(800, 600));
        QCOMPARE(screens().aviso->size(), QSize(381, 241));
        QVERIFY(screens().form5->windowFlags() & Qt::FramelessWindowHint);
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
        for (Screen* s : { static_cast<Screen*>(screens().form1), static_cast<Screen*>(screens().form2),
                 static_cast<Screen*>(screens().form4), static_cast<Screen*>(screens().menu) })
            if (s->objectName() == name)
                screen = s;
        QVERIFY(screen);
        screen->show();
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::keyClick(screen, Qt::Key_F4, Qt::AltModifier);
            screen->close(); // the close request Alt+F4 raises
            QVERIFY2(screen->isVisible(), qPrintable(QStringLiteral("closed on attempt %1").arg(attempt + 1)));
        }
        screen->closeScreen(); // the program's own close passes
        QVERIFY(!screen->isVisible());
    }

    void altF4IsNotInterceptedElsewhere()
    {
        Screen* screen = screens().creditos;
        screen->show();
        QTest::keyClick(screen, Qt::Key_F4, Qt::AltModifier);
        screen->close();
        QVERIFY(!screen->isVisible());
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
        QVERIFY(!screens().aviso->isVisible());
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

    void creditsOverAScreenAndBack()
    {
        Screen* under = screens().form4;
        under->show();
        screens().creditos->showScreen();
        QVERIFY(screens().creditos->isVisible());
        gui::click(screens().creditos, "gb1");
        QVERIFY(!screens().creditos->isVisible());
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
        const QPoint away = screen->geometry().topLeft() + QPoint(4, 300); // inside the screen, over no button
        auto restore = qScopeGuard([&] {
            screen->CloseAllowed = true;
            screen->closeScreen();
            Variables::ResultCorrect.clear();
        });

        QCursor::setPos(away);
        screen->showScreen();
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Passive);
        QCursor::setPos(b->mapToGlobal(b->rect().center()));
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Active);

        // Hidden with the pointer on the button, shown again with the pointer elsewhere.
        screen->closeScreen();
        QCoreApplication::processEvents();
        QCursor::setPos(away);
        QCoreApplication::processEvents();
        screen->showScreen();
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Passive);

        // Hidden with the pointer elsewhere, shown again under the pointer: active at once.
        screen->closeScreen();
        QCursor::setPos(b->mapToGlobal(b->rect().center()));
        QCoreApplication::processEvents();
        screen->showScreen();
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Active);
        // A desktop reports the pointer to a window that appears under it; here a small move does.
        QCursor::setPos(b->mapToGlobal(b->rect().center() + QPoint(1, 0)));
        QCoreApplication::processEvents();
        QCursor::setPos(away);
        QCoreApplication::processEvents();
        QCOMPARE(b->face(), GraphicButton::Face::Passive);
    }

    void secondStartExitsZeroAndBringsTheFirstForward()
    {
        QVERIFY(screens().inicio->listenForSecondStart());
        QSignalSpy front(screens().inicio, &TfrmInicio::broughtToFront);
        Screen* working = screens().form4;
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
