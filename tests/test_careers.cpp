// The careers catalogue and the career detail against a real careers database: paging through lists
// of every length, opening a career, its figures and acceptance shares, the missing careers file.

#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "careers/CareerDetailScreen.h"
#include "core/careers/Acceptance.h"
#include "core/data/Connection.h"
#include "history/GradeChooserScreen.h"
#include "tools/DatabaseBuilder.h"
#include "widgets/GraphicButton.h"
#include "widgets/Look.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

// The number is padded to three digits, so 7 gives "Carrera 007" and alphabetical order matches
// numerical order up to 999. The listing tests rely on this when they work out which names belong
// on a page.
QString careerName(int i) { return QStringLiteral("Carrera %1").arg(i, 3, 10, QLatin1Char('0')); }

// What the catalogue shows now.
struct ListView {
    QStringList names; // visible rows, top to bottom
    bool previous;
    bool next;
};

// Reads isHidden() rather than isVisible(), because a Qt child counts as not visible whenever its
// window is hidden, while isHidden() reports the state of the widget itself.
ListView viewOf(const CareerCatalogueScreen* c)
{
    ListView v { {}, !c->previousButton->isHidden(), !c->nextButton->isHidden() };
    bool gap = false;
    for (const CareerRow* row : c->rows) {
        if (row->isHidden()) {
            gap = true;
            continue;
        }
        // Shown rows must be contiguous from the top. A shown row below a hidden one adds an extra
        // marker entry, so any comparison with the expected names fails instead of passing over
        // the hole.
        if (gap)
            v.names << QStringLiteral("(row after a hidden one)");
        v.names << row->text();
    }
    return v;
}

QStringList texts(const std::array<QLabel*, careers::zoneCount>& cells)
{
    QStringList t;
    for (const QLabel* cell : cells)
        t << cell->text();
    return t;
}

// Sets the figures of one career; an invalid value leaves the column empty.
void setFigures(const QString& name, const QVariantList& places, const QVariantList& applicants)
{
    Values v;
    // Both lists need an entry for each zone. The columns are numbered from 1, so index 0 goes to
    // CARR_OF_ZONA1 and CARR_DE_ZONA1.
    for (int z = 0; z < careers::zoneCount; ++z) {
        v << qMakePair(QStringLiteral("CARR_OF_ZONA%1").arg(z + 1), places[z].isValid() ? places[z] : QVariant());
        v << qMakePair(
            QStringLiteral("CARR_DE_ZONA%1").arg(z + 1), applicants[z].isValid() ? applicants[z] : QVariant());
    }
    Connection db(Connection::careersDatabase);
    db.connect();
    // Exactly one row must match, so a name that is not in the table fails here rather than
    // leaving the old figures to confuse a later check.
    QCOMPARE(db.update("CARRERAS", v, "CARR_NOMBRE", name), 1);
    db.disconnect();
}

// Only the name column is written, so the career keeps its figures while its place in the sorted
// list may change.
void rename(const QString& from, const QString& to)
{
    Connection db(Connection::careersDatabase);
    db.connect();
    db.update("CARRERAS", { { "CARR_NOMBRE", to } }, "CARR_NOMBRE", from);
    db.disconnect();
}

}

// The two screens are created once and shared by all the tests, while the program folder is
// replaced under them. A test therefore first calls useFolderWith, then edits the database or its
// file, and then shows the catalogue, so that the screen reads the prepared data.
class TestCareers : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    // Both pointers are borrowed from screens() in initTestCase; destroyScreens() ends the
    // screens' life, so nothing here deletes them.
    CareerCatalogueScreen* catalogue = nullptr;
    CareerDetailScreen* detail = nullptr;

    // A program folder whose careers database holds `careerCount` careers. Returns false (the test
    // has failed) when it could not be made.
    bool useFolderWith(int careerCount)
    {
        // The content source needs one career at least; an empty catalogue is made by emptying it.
        auto next = std::make_unique<fixture::ProgramFolder>(fixture::ContentShape { 25, std::max(careerCount, 1) });
        // The new folder is checked before it replaces the old one, so on failure the member and
        // AppFolder still refer to the previous folder.
        if (!next->ok()) {
            // QVERIFY expands to a plain return, which does not compile in a function returning
            // bool, so the failure is recorded by hand and callers leave on false.
            QTest::qFail(qPrintable(next->error), __FILE__, __LINE__);
            return false;
        }
        // The assignment destroys the previous folder object, so AppFolder is pointed at the new
        // path straight afterwards, before any connection is opened.
        folder = std::move(next);
        Variables::AppFolder = folder->path();
        if (careerCount == 0) {
            Connection db(Connection::careersDatabase);
            db.connect();
            db.execute("DELETE FROM CARRERAS");
            db.disconnect();
        }
        return true;
    }

    // Shows the catalogue afresh (its show handler runs).
    void showCatalogue()
    {
        // Qt sends no show event to a widget that is already visible, so the catalogue is hidden
        // first to make its handler run again.
        detail->hide();
        catalogue->hide();
        catalogue->showScreen();
    }

    // Opens row k of page p from a fresh catalogue.
    void open(int page, int k)
    {
        showCatalogue();
        for (int i = 0; i < page; ++i)
            gui::click(catalogue, "jvg21");
        // Pages count from 0 and rows from 1, so open(2, 3) reaches career 2 * 10 + 3 = 23.
        // Checking the page before the click keeps a paging fault from looking like a wrong
        // career.
        QCOMPARE(catalogue->page(), page);
        gui::click(catalogue, QStringLiteral("JvLabel%1").arg(k));
        QVERIFY(detail->isVisible());
        QVERIFY(!catalogue->isVisible());
    }

private slots:
    void initTestCase()
    {
        // Requests to end the program are counted while the test process runs on, which lets later
        // checks compare the count before and after an action.
        gui::installTerminateCounter();
        if (!useFolderWith(30))
            return;
        createScreens();
        catalogue = screens().careerCatalogue;
        detail = screens().careerDetail;
    }
    void cleanupTestCase() { destroyScreens(); }
    void cleanup()
    {
        // Qt Test runs this after each data row, including failed ones, so no row hands its open
        // screens to the next.
        gui::cancelPending();
        detail->hide();
        catalogue->hide();
    }

    void listing_data()
    {
        QTest::addColumn<int>("careers");
        // The counts sit on the page boundaries: nothing, exactly one page, one career over,
        // exactly two pages, and a long list of 13 pages.
        QTest::newRow("no careers") << 0;
        QTest::newRow("10 careers") << 10;
        QTest::newRow("11 careers") << 11;
        QTest::newRow("20 careers") << 20;
        QTest::newRow("130 careers, more than 125") << 130;
    }
    void listing()
    {
        QFETCH(int, careers);
        if (!useFolderWith(careers))
            return;
        showCatalogue();
        QCOMPARE(catalogue->heading->text(), QStringLiteral("CARRERAS"));
        // Forward to the last page, then back to the first, checking each page on the way.
        const int pages = std::max(1, (careers + 9) / 10);
        QStringList seen;
        // The page count rounds up: 10 careers give 19 / 10 = 1 page and 11 give 20 / 10 = 2. No
        // careers would give 0, which is raised to 1 so that the empty page is checked as well.
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                gui::click(catalogue, "jvg21");
            QCOMPARE(catalogue->page(), p);
            const ListView v = viewOf(catalogue);
            QStringList wanted;
            // With 11 careers, page 1 runs from 11 to min(11, 20) = 11 and expects one name. With
            // none, the loop starts at 1 against a limit of 0 and expects an empty list.
            for (int i = p * 10 + 1; i <= std::min(careers, p * 10 + 10); ++i)
                wanted << careerName(i);
            QCOMPARE(v.names, wanted);
            QCOMPARE(v.previous, p > 0);
            QCOMPARE(v.next, p < pages - 1);
            seen << v.names;
        }
        QCOMPARE(seen.size(), careers);
        // The forward pass ended on page pages - 1, so the first click back lands on pages - 2.
        // With a single page the loop does not run.
        for (int p = pages - 2; p >= 0; --p) {
            gui::click(catalogue, "jvg20");
            QCOMPARE(catalogue->page(), p);
            // value(0) yields an empty string when no row is shown, so an empty page fails the
            // comparison instead of reading past the list.
            QCOMPARE(viewOf(catalogue).names.value(0), careerName(p * 10 + 1));
            QCOMPARE(viewOf(catalogue).previous, p > 0);
            QVERIFY(viewOf(catalogue).next);
        }
    }

    // The lines between the rows go with the rows: a short last page shows none below its names.
    void rowLinesOnlyBetweenShownRows_data()
    {
        QTest::addColumn<int>("careers");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        // The page is counted from 0, and the last column is the number of rows left on it: 24
        // careers on page 2 leave 24 - 20 = 4.
        QTest::newRow("a full page") << 20 << 1 << 10;
        QTest::newRow("a last page of one") << 11 << 1 << 1;
        QTest::newRow("a last page of four") << 24 << 2 << 4;
        QTest::newRow("a single short page") << 3 << 0 << 3;
    }
    void rowLinesOnlyBetweenShownRows()
    {
        QFETCH(int, careers);
        QFETCH(int, page);
        QFETCH(int, rows);
        if (!useFolderWith(careers))
            return;
        showCatalogue();
        for (int i = 0; i < page; ++i)
            gui::click(catalogue, "jvg21");
        QCOMPARE(catalogue->page(), page);
        const QImage shot = catalogue->listPanel->grab().toImage();
        // The grabbed image is measured in device pixels and widget geometry in logical ones, so
        // each point is scaled: at a ratio of 2, (300, 2) is read at (600, 4).
        const qreal ratio = shot.devicePixelRatio();
        const QColor paper = shot.pixelColor(QPoint(300, 2) * ratio); // above the first row
        // Starts at 1 because the first row has no row above it to be divided from. Hidden rows
        // are probed too, since their geometry tells where a stray line would appear.
        for (int k = 1; k < 10; ++k) {
            // Where the line above row k + 1 lies, half way along the list.
            const QPoint at = catalogue->rows[k]->geometry().topLeft() + QPoint(300, 0);
            const bool line = shot.pixelColor(at * ratio) != paper;
            // With 4 rows shown, lines are expected for k = 1 to 3, that is above rows 2 to 4, and
            // plain paper for k = 4 to 9.
            QVERIFY2(line == (k < rows), qPrintable(QStringLiteral("line above row %1: %2").arg(k + 1).arg(line)));
        }
    }

    void rowThreeOfPageTwoOpensCareer23()
    {
        if (!useFolderWith(30))
            return;
        open(2, 3);
        QCOMPARE(detail->careerName->text(), careerName(23));
        // The content gives career i places [10 i, 0, 5, 30, 7] and applicants [20 i, 0, 2, 120, 7].
        QCOMPARE(texts(detail->placesCells), (QStringList { "230", "0", "5", "30", "7" }));
        QCOMPARE(texts(detail->applicantsCells), (QStringList { "460", "0", "2", "120", "7" }));
        // Shares are places over applicants: 230 / 460 is 50 and 30 / 120 is 25. Zone 2 has
        // neither and shows 0, and zone 3, with 5 places for 2 applicants, stops at 100.
        QCOMPARE(texts(detail->acceptanceCells), (QStringList { "50", "0", "100", "25", "100" }));
        QCOMPARE(texts(detail->zoneCells), (QStringList { "Z1", "Z2", "Z3", "Z4", "Z5" }));
        QCOMPARE(detail->zoneCaption->text(), QStringLiteral("Datos/Zona"));
        QCOMPARE(detail->placesCaption->text(), QStringLiteral("Lugares"));
        QCOMPARE(detail->applicantsCaption->text(), QStringLiteral("Solicitantes"));
        QCOMPARE(detail->acceptanceCaption->text(), QStringLiteral("% Aceptados"));
    }

    void detailFigures_data()
    {
        QTest::addColumn<QVariantList>("places");
        QTest::addColumn<QVariantList>("applicants");
        QTest::addColumn<QStringList>("placesShown");
        QTest::addColumn<QStringList>("applicantsShown");
        QTest::addColumn<QStringList>("shares");
        // Covers the cap (50 places for 40 applicants gives 100), zero over zero, and halves,
        // which go to the even number: 1 / 8 = 12.5 shows 12, while 3 / 8 = 37.5 shows 38.
        QTest::newRow("the rule's cases")
            << QVariantList { 50, 7, 0, 1, 3 } << QVariantList { 40, 7, 0, 8, 8 }
            << QStringList { "50", "7", "0", "1", "3" } << QStringList { "40", "7", "0", "8", "8" }
            << QStringList { "100", "100", "0", "12", "38" };
        // An invalid QVariant leaves the column empty. Places without applicants still give 100,
        // as in the third zone, whereas applicants without places give 0, as in the first.
        QTest::newRow("empty figures count as 0")
            << QVariantList { QVariant(), QVariant(), 5, QVariant(), 30 }
            << QVariantList { 8, QVariant(), QVariant(), QVariant(), 120 } << QStringList { "0", "0", "5", "0", "30" }
            << QStringList { "8", "0", "0", "0", "120" } << QStringList { "0", "0", "100", "0", "25" };
    }
    void detailFigures()
    {
        QFETCH(QVariantList, places);
        QFETCH(QVariantList, applicants);
        QFETCH(QStringList, placesShown);
        QFETCH(QStringList, applicantsShown);
        QFETCH(QStringList, shares);
        if (!useFolderWith(12))
            return;
        setFigures(careerName(4), places, applicants);
        open(0, 4);
        QCOMPARE(detail->careerName->text(), careerName(4));
        QCOMPARE(texts(detail->placesCells), placesShown);
        QCOMPARE(texts(detail->applicantsCells), applicantsShown);
        QCOMPARE(texts(detail->acceptanceCells), shares);
    }

    void twoCareersInTurnShowOnlyTheSecond()
    {
        if (!useFolderWith(12))
            return;
        setFigures(careerName(1), { 9, 9, 9, 9, 9 }, { 1, 1, 1, 1, 1 });
        // Each figure differs from the first career's, so a cell that was not refreshed would show
        // up.
        setFigures(careerName(2), { 1, 2, 3, 4, 0 }, { 8, 8, 8, 8, 0 });
        open(0, 1);
        QCOMPARE(texts(detail->acceptanceCells), (QStringList { "100", "100", "100", "100", "100" }));
        gui::click(detail, "gb1");
        QVERIFY(catalogue->isVisible());
        QVERIFY(!detail->isVisible());
        // The row is clicked directly instead of through open(), so the second career is reached
        // from the catalogue exactly as the detail's button left it.
        gui::click(catalogue, "JvLabel2");
        QCOMPARE(detail->careerName->text(), careerName(2));
        QCOMPARE(texts(detail->placesCells), (QStringList { "1", "2", "3", "4", "0" }));
        QCOMPARE(texts(detail->applicantsCells), (QStringList { "8", "8", "8", "8", "0" }));
        QCOMPARE(texts(detail->acceptanceCells), (QStringList { "12", "25", "38", "50", "0" }));
    }

    void returningShowsTheFirstPage()
    {
        if (!useFolderWith(30))
            return;
        open(2, 5);
        gui::click(detail, "gb1");
        QVERIFY(catalogue->isVisible());
        QCOMPARE(catalogue->page(), 0);
        const ListView v = viewOf(catalogue);
        QCOMPARE(v.names.value(0), careerName(1));
        QVERIFY(!v.previous);
        QVERIFY(v.next);
        // Leaving for another section and coming back starts at the first page too.
        gui::click(catalogue, "jvg21");
        gui::click(catalogue, "gb6");
        QVERIFY(screens().gradeChooser->isVisible());
        QVERIFY(!catalogue->isVisible());
        // The chooser is hidden by hand because cleanup() only hides the catalogue and the detail.
        screens().gradeChooser->hide();
        catalogue->showScreen();
        QCOMPARE(catalogue->page(), 0);
    }

    void alphabeticalOrder()
    {
        if (!useFolderWith(12))
            return;
        // The new names sort before and after the "Carrera" block, so careers from the end of the
        // list must move to both ends.
        rename(careerName(12), QStringLiteral("Administración"));
        rename(careerName(11), QStringLiteral("Fisioterapia"));
        rename(careerName(10), QStringLiteral("Física"));
        showCatalogue();
        QStringList names = viewOf(catalogue).names;
        gui::click(catalogue, "jvg21");
        names << viewOf(catalogue).names;
        QStringList wanted { "Administración" };
        for (int i = 1; i <= 9; ++i)
            wanted << careerName(i);
        // The accent must not count: "Física" comes first because c precedes o after "Fisi".
        // Ordering by character code would put í after i and swap the two.
        wanted << "Física"
               << "Fisioterapia";
        QCOMPARE(names, wanted);
    }

    void rowsTurnTealUnderTheMouse()
    {
        if (!useFolderWith(12))
            return;
        showCatalogue();
        CareerRow* row = catalogue->rows[2];
        QCOMPARE(row->palette().color(QPalette::WindowText), look::body);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
        // sendEvent delivers the event before it returns, so the palette can be read at once and
        // the real mouse pointer plays no part.
        QCoreApplication::sendEvent(row, &enter);
        QCOMPARE(row->palette().color(QPalette::WindowText), look::teal);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        QCOMPARE(row->palette().color(QPalette::WindowText), look::body);
        // A row left highlighted when the screen was hidden is plain again on the next show.
        QCoreApplication::sendEvent(row, &enter);
        // No leave event is sent this time, so only showing the screen again can restore the
        // colour.
        showCatalogue();
        QCOMPARE(row->palette().color(QPalette::WindowText), look::body);
    }

    void longNamesAreKeptWhole()
    {
        if (!useFolderWith(12))
            return;
        const QString longName = QStringLiteral("Administración de Recursos Naturales Renovables, Medio Ambiente y "
                                                "Desarrollo Sustentable de Zonas Áridas y Semiáridas del País");
        rename(careerName(1), longName);
        showCatalogue();
        // The row is looked up because the new name changes the sort order. A shortened name would
        // not match, and indexOf would give -1.
        const int row = viewOf(catalogue).names.indexOf(longName);
        QVERIFY(row >= 0);
        gui::click(catalogue, QStringLiteral("JvLabel%1").arg(row + 1));
        QCOMPARE(detail->careerName->text(), longName);
    }

    void missingCareersFileEndsTheProgram()
    {
        if (!useFolderWith(12))
            return;
        const QString file = folder->path() + Connection::careersDatabase;
        QVERIFY(QFile::rename(file, file + ".aparte"));
        // The count runs on across tests, so only the difference from this value means anything.
        const int before = gui::terminateCount();
        QString notice;
        // The answer is arranged before the screen is shown, since the notice appears during that
        // call; its text is in the variable only afterwards.
        gui::acceptNextNotice(&notice);
        showCatalogue();
        QCOMPARE(notice,
            QStringLiteral("No se encontró el archivo de Carreras o está dañado. Debe instalar el OSKA de nuevo."));
        QCOMPARE(gui::terminateCount(), before + 1);
        QCOMPARE(viewOf(catalogue).names, QStringList {});
        // The file is moved back so that the folder is whole again.
        QVERIFY(QFile::rename(file + ".aparte", file));
    }

    void damagedCareersFileEndsTheProgramWithTheCareersNotice_data()
    {
        QTest::addColumn<QString>("damage");
        // Each row damages the file in another way, yet all must end in the same notice as a
        // missing file: unreadable content, a file cut short, and a sound database with the wrong
        // tables.
        QTest::newRow("not a database") << "text";
        QTest::newRow("cut after its first page") << "truncated";
        QTest::newRow("a database without the careers tables") << "other database";
    }
    void damagedCareersFileEndsTheProgramWithTheCareersNotice()
    {
        QFETCH(QString, damage);
        if (!useFolderWith(12))
            return;
        const QString file = folder->path() + Connection::careersDatabase;
        DatabaseBuilder::release(file);
        QFile f(file);
        if (damage == "text") {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(64 * 1024, 'x'));
        } else if (damage == "truncated") {
            QVERIFY(f.resize(8192));
        } else {
            // QFile::copy does not overwrite an existing file, so the careers file has to be
            // removed first.
            QVERIFY(f.remove());
            QVERIFY(QFile::copy(folder->path() + Connection::mainDatabase, file));
        }
        f.close();
        const int before = gui::terminateCount();
        QString notice;
        gui::acceptNextNotice(&notice);
        showCatalogue();
        gui::cancelPending();
        QCOMPARE(notice,
            QStringLiteral("No se encontró el archivo de Carreras o está dañado. Debe instalar el OSKA de nuevo."));
        QCOMPARE(gui::terminateCount(), before + 1);
        QCOMPARE(viewOf(catalogue).names, QStringList {});
        // Beyond having no rows, the panel itself must be hidden, so no empty list is left on
        // screen.
        QVERIFY(catalogue->listPanel->isHidden());
    }

    void sectionBar()
    {
        if (!useFolderWith(12))
            return;
        showCatalogue();
        gui::click(catalogue, "gb2"); // this section: nothing happens
        QVERIFY(catalogue->isVisible());
        gui::click(catalogue, "gb4");
        QVERIFY(!catalogue->isVisible());
        QWidget* instructions = nullptr;
        // The instructions window is not reached through screens() here, so it is searched for by
        // object name among the top-level windows; the pointer stays null if there is none.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TfrmInstruc"))
                instructions = w;
        QVERIFY(instructions && instructions->isVisible());
        instructions->close();
        // The previous section button hid the catalogue, so it has to be shown again before its
        // exit button can be clicked.
        showCatalogue();
        const int before = gui::terminateCount();
        gui::click(catalogue, "gbsalir");
        QCOMPARE(gui::terminateCount(), before + 1);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
OSKA_GUI_TEST_MAIN(TestCareers)
#include "test_careers.moc"
