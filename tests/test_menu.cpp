// The main menu's help viewer and the instructions screen.

#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "careers/CareerCatalogueScreen.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/HelpViewer.h"
#include "guidance/InstructionsScreen.h"
#include "shell/MainMenuScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/SectionBar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

namespace {

// Drives the main menu's help through its buttons and compares what the help viewer then shows,
// and checks the wording of the help pages against the real buttons of the screens. Each step
// clicks a control by object name, takes a snapshot of the viewer and compares it with the wanted
// one. The screens are created once and the viewer is not reset between tests, so a test starts
// from the page the one before left. Qt Test runs the slots in the order they are declared, and
// some expectations depend on it.
struct View {
    int page;
    QString title;
    bool previous;
    bool next;
};

// isHidden() reads a widget's own hidden flag, so the snapshot is the same when another screen
// covers the menu; isVisible() would also depend on the parents. A hidden title counts as an empty
// string, whatever text the label still holds.
View viewOf(const HelpViewer* v)
{
    return { v->visiblePage(), v->titleLabel->isHidden() ? QString() : v->titleLabel->text(),
        !v->previousButton->isHidden(), !v->nextButton->isHidden() };
}

// A failed QCOMPARE returns from this helper only: the fields after it are not compared, and the
// calling test goes on with its next step.
void expect(const HelpViewer* v, const View& wanted)
{
    const View got = viewOf(v);
    QCOMPARE(got.page, wanted.page);
    QCOMPARE(got.title, wanted.title);
    QCOMPARE(got.previous, wanted.previous);
    QCOMPARE(got.next, wanted.next);
}

}

// The screens are shared by every test here; the data-driven ones run once per row on the same
// viewer.
class TestMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    // Both pointers are borrowed from the screens and are not deleted here; they hold until
    // destroyScreens() runs.
    MainMenuScreen* menu = nullptr;
    HelpViewer* viewer = nullptr;
private slots:
    void initTestCase()
    {
        folder = gui::openScreens();
        // Checked before any screen is used: a failure in initTestCase makes Qt Test skip the
        // remaining tests.
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        menu = screens().mainMenu;
        viewer = menu->viewer;
        menu->showScreen();
    }
    // Runs while the program folder still exists, since the folder goes only with the test object.
    void cleanupTestCase() { destroyScreens(); }

    // Has to stay the first test: it looks at the viewer as showScreen() left it, before any
    // click.
    void opensOnTheGeneralInstructions()
    {
        expect(viewer, { 1, "Instrucciones generales", false, true });
        // focusWidget() gives the menu's child that holds the focus within its window, so the
        // check does not need the window to be active.
        QCOMPARE(menu->focusWidget(), static_cast<QWidget*>(viewer->focusField));
    }

    // Page numbers are not consecutive within a topic: the second page of this one is 7, so next
    // goes from 1 to 7 and previous back to 1.
    void generalInstructionsNextAndPrevious()
    {
        gui::click(menu, "gb7");
        expect(viewer, { 1, "Instrucciones generales", false, true });
        gui::click(menu, "jvg21");
        expect(viewer, { 7, "Instrucciones generales", true, false });
        gui::click(menu, "jvg20");
        expect(viewer, { 1, "Instrucciones generales", false, true });
    }

    // A three-page topic, 2, 8 and 10: only the middle page shows both arrows, each end hides the
    // one that leads nowhere.
    void subjectExamToTheThirdPageAndBack()
    {
        gui::click(menu, "gb8");
        expect(viewer, { 2, "Examen por materia", false, true });
        gui::click(menu, "jvg21");
        expect(viewer, { 8, "Examen por materia", true, true });
        gui::click(menu, "jvg21");
        expect(viewer, { 10, "Examen por materia", true, false });
        gui::click(menu, "jvg20");
        expect(viewer, { 8, "Examen por materia", true, true });
        gui::click(menu, "jvg20");
        expect(viewer, { 2, "Examen por materia", false, true });
    }

    void generalExamPages()
    {
        gui::click(menu, "gb10");
        gui::click(menu, "jvg21");
        gui::click(menu, "jvg21");
        // Two steps on from the topic's first page; one step back gives its middle page, 9, where
        // both arrows show again.
        expect(viewer, { 11, "Examen general", true, false });
        gui::click(menu, "jvg20");
        expect(viewer, { 9, "Examen general", true, true });
    }

    void onePageTopicsShowNoArrows_data()
    {
        // Column names and types must match the QFETCH lines of the test that reads them.
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("gb9") << "gb9" << 3 << "Resultados examen por materia";
        QTest::newRow("gb11") << "gb11" << 5 << "Resultados examen general";
        QTest::newRow("gb12") << "gb12" << 6 << "Calificaciones";
    }
    void onePageTopicsShowNoArrows()
    {
        QFETCH(QString, link);
        QFETCH(int, page);
        QFETCH(QString, title);
        gui::click(menu, link);
        expect(viewer, { page, title, false, false });
    }

    void pagesSayTheRules()
    {
        // Pages are numbered from 1 but stored from 0, so plain(10) reads pages[9].
        auto plain = [this](int memo) { return viewer->pages[memo - 1]->toPlainText(); };
        QVERIFY(plain(10).contains("calificación debes contestar al menos 10 preguntas."));
        QVERIFY(plain(11).contains("calificación debes contestar al menos 25 preguntas."));
        QVERIFY(plain(6).contains("cuando te hayas evaluado al menos dos veces."));
        QVERIFY(plain(2).contains("25"));
        QVERIFY(plain(4).contains("100"));
    }

    // No line of a page breaks inside a sentence, and every page shows whole in its box.
    void pagesBreakOnlyBetweenSentencesAndFit()
    {
        // The bound is the number of help pages, 1 to 11; a page added after them is checked only
        // if it is raised.
        for (int memo = 1; memo <= 11; ++memo) {
            QTextEdit* page = viewer->pages[memo - 1];
            for (const QString& line : page->toPlainText().split('\n')) {
                const QString text = line.trimmed();
                // The empty test comes first because back() needs at least one character. Blank
                // lines between paragraphs pass; any other line must end in one of these marks, a
                // closing quote included.
                QVERIFY2(text.isEmpty() || QStringLiteral(".:?!»").contains(text.back()),
                    qPrintable(QStringLiteral("Memo%1: \"%2\"").arg(memo).arg(text)));
            }
            // Measured on a copy, so the new text width does not lay out the page on show again.
            // The clone has no parent, so the unique_ptr frees it.
            std::unique_ptr<QTextDocument> doc(page->document()->clone());
            // Wrapping at the viewport's width comes before size() is read, because the height
            // depends on it.
            doc->setTextWidth(page->viewport()->width());
            QVERIFY2(doc->size().height() <= page->viewport()->height(),
                qPrintable(QStringLiteral("Memo%1: %2 px of %3")
                               .arg(memo)
                               .arg(doc->size().height())
                               .arg(page->viewport()->height())));
        }
    }

    // What the program does now is on the pages: marks, the count, the summary, the warnings, the
    // resume, the solution, the topics and the practice.
    void pagesDescribeTheProgramAsItIs_data()
    {
        QTest::addColumn<int>("memo");
        QTest::addColumn<QString>("words");
        QTest::newRow("resume") << 2 << "te ofrecerá continuarlo";
        QTest::newRow("count") << 2 << "12/25 contestadas";
        QTest::newRow("marks") << 8 << "banderín";
        QTest::newRow("arrows over a passage") << 8 << "las flechas esperan";
        QTest::newRow("warnings") << 10 << "quedan 5 minutos";
        QTest::newRow("summary") << 10 << "cuáles te faltan y cuáles marcaste";
        QTest::newRow("general: blocks") << 4 << "cuatro bloques de 25";
        QTest::newRow("general: warnings") << 11 << "quedan 5 minutos";
        QTest::newRow("general: summary") << 11 << "cuáles te faltan";
        QTest::newRow("general: marks") << 9 << "tecla M";
    }
    void pagesDescribeTheProgramAsItIs()
    {
        QFETCH(int, memo);
        QFETCH(QString, words);
        const QString page = viewer->pages[memo - 1]->toPlainText();
        // The whole page is the failure message, so the present wording can be read next to the
        // missing words.
        QVERIFY2(page.contains(words), qPrintable(page));
    }

    // The buttons the help pages name are the buttons of the screens, by their captions.
    void helpNamesTheButtonsAsTheyAre_data()
    {
        // The caption is looked for on page memo; screenName and button are the object names by
        // which the real widget is found.
        QTest::addColumn<int>("memo");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("button");
        QTest::newRow("exit") << 1 << "Salir"
                              << "TfrmMenu"
                              << "gbsalir";
        // The same caption is checked on two screens, once for each exam's help page, so changing
        // it on one of them alone fails a row.
        QTest::newRow("passage, subject exam") << 8 << "Ver la hoja de respuestas"
                                               << "TForm5"
                                               << "gb_pregunta";
        QTest::newRow("passage, general exam") << 9 << "Ver la hoja de respuestas"
                                               << "TForm8"
                                               << "gb_pregunta";
        QTest::newRow("grade") << 3 << "Calificar"
                               << "TForm5"
                               << "gb2";
        QTest::newRow("review") << 3 << "Repaso"
                                << "TForm6"
                                << "gb2";
        QTest::newRow("general result") << 5 << "MENÚ"
                                        << "TForm9"
                                        << "gb1";
        QTest::newRow("grade chart") << 6 << "Regresar"
                                     << "TfrmCalif"
                                     << "gb1";
        QTest::newRow("mark") << 8 << "Marcar para después (M)"
                              << "TForm5"
                              << "gbmarca";
        QTest::newRow("summary: grade") << 10 << "Calificar ahora"
                                        << "TfrmResumen"
                                        << "gbCalificar";
        QTest::newRow("solution") << 3 << "Ver solución"
                                  << "TForm7"
                                  << "gbsolucion";
        QTest::newRow("topics") << 6 << "Mis temas: aciertos y práctica"
                                << "TfrmMatCalif"
                                << "gbTemas";
        QTest::newRow("practice") << 6 << "Practicar mis temas débiles"
                                  << "TfrmTemas"
                                  << "gbpractica";
    }
    void helpNamesTheButtonsAsTheyAre()
    {
        QFETCH(int, memo);
        QFETCH(QString, caption);
        QFETCH(QString, screenName);
        QFETCH(QString, button);
        const QString page = viewer->pages[memo - 1]->toPlainText();
        // The caption has to be in the help text and, below, equal the button's text exactly, so a
        // rename on either side alone fails.
        QVERIFY2(page.contains(caption), qPrintable(page));
        QWidget* screen = nullptr;
        // topLevelWidgets() lists hidden windows too, so a screen need not be open to be checked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == screenName)
                screen = w;
        // Stops here when no window has that name, before the null pointer is used.
        QVERIFY(screen);
        auto* b = screen->findChild<GraphicButton*>(button);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
    }

    // Salir is on the menu and the section screens, and the help says no more than that.
    void exitButtonWhereTheHelpSays()
    {
        QVERIFY(viewer->pages[0]->toPlainText().contains(QStringLiteral("En el menú principal y en cada sección")));
        // The wider wording must be absent as well, since the help should claim the button only
        // for the menu and the sections.
        QVERIFY(!viewer->pages[0]->toPlainText().contains(QStringLiteral("cualquier pantalla")));
        for (const char* name : { "TfrmMenu", "TfrmInstruc", "TfrmCarreras", "TForm4", "TfrmMatCalif" }) {
            QWidget* screen = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name))
                    screen = w;
            QVERIFY2(screen, name);
            auto* salir = screen->findChild<GraphicButton*>(QStringLiteral("gbsalir"));
            // The null test short-circuits, so a missing button fails with the screen's name
            // instead of being dereferenced.
            QVERIFY2(salir && salir->text() == QStringLiteral("Salir"), name);
        }
    }

    void clickOnAPageKeepsTheFocusInTheSink()
    {
        gui::click(menu, "gb7");
        // The click goes to the viewport because a QTextEdit takes its mouse events there.
        QTest::mouseClick(viewer->pages[0]->viewport(), Qt::LeftButton);
        QCOMPARE(menu->focusWidget(), static_cast<QWidget*>(viewer->focusField));
    }

    // Leaves page 8 of a topic open, then opens and closes the credits: coming back must neither
    // reset the page nor empty the area.
    void creditsOverTheMenuKeepThePage()
    {
        gui::click(menu, "gb8");
        gui::click(menu, "jvg21");
        gui::click(menu, "gbcreditos");
        QVERIFY(screens().credits->isVisible());
        gui::click(screens().credits, "gb1");
        menu->showScreen(); // back to the front: no show handler
        expect(viewer, { 8, "Examen por materia", true, true });
    }

    void sectionButtonsEmptyTheHelpArea()
    {
        gui::click(menu, "gb5");
        QVERIFY(screens().examChooser->isVisible());
        // Page 0 stands for no page shown. The title is hidden, yet both arrows count as not
        // hidden in this state.
        expect(viewer, { 0, QString(), true, true });
        screens().examChooser->closeScreen();
        menu->showScreen();
        expect(viewer, { 0, QString(), true, true }); // stays empty until a topic is picked
        // Picking a topic fills the area again. It also leaves the menu's viewer on page 3, which
        // the next test expects.
        gui::click(menu, "gb9");
        expect(viewer, { 3, "Resultados examen por materia", false, false });
    }

    // Needs the test before it, which left the menu's viewer on page 3; paging the instructions to
    // 11 must not move it.
    void instructionsStartAgainAtTheFirstPage()
    {
        InstructionsScreen* instruc = screens().instructions;
        gui::click(menu, "gb4");
        QVERIFY(instruc->isVisible());
        expect(instruc->viewer, { 1, "Instrucciones generales", false, true });
        gui::click(instruc, "gb10");
        gui::click(instruc, "jvg21");
        gui::click(instruc, "jvg21");
        expect(instruc->viewer, { 11, "Examen general", true, false });
        // The menu's viewer has its own state.
        QCOMPARE(viewer->visiblePage(), 3);
        gui::click(instruc, "gb4"); // this section: nothing happens
        QVERIFY(instruc->isVisible());
        // Another section's button closes this screen and opens the career catalogue.
        gui::click(instruc, "gb2");
        QVERIFY(!instruc->isVisible());
        QVERIFY(screens().careerCatalogue->isVisible());
        screens().careerCatalogue->closeScreen();
        // The screen was left on page 11; showing it again goes back to page 1, unlike the menu,
        // which keeps its state.
        instruc->showScreen();
        expect(instruc->viewer, { 1, "Instrucciones generales", false, true });
        instruc->closeScreen();
    }

    void exitEndsTheProgram()
    {
        // Compared as a difference, so exits counted earlier do not matter: one click on each
        // screen must add exactly 2.
        const int before = gui::terminateCount();
        gui::click(menu, "gbsalir");
        gui::click(screens().instructions, "gbsalir");
        QCOMPARE(gui::terminateCount(), before + 2);
    }
};

OSKA_GUI_TEST_MAIN(TestMenu)
#include "test_menu.moc"
