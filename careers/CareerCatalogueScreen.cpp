/*
 * Shows the careers a page at a time and opens the detail screen of the one chosen. The
 * constructor builds a fixed set of rows that are refilled for each page; onShow connects to the
 * careers database, reads zone names and careers into memory and shows the first page, so paging
 * and choosing make no queries here. fillRows sets `currentPage`, from which chooseRow works out
 * the career's index. When the careers file cannot be used, a notice is shown and the program
 * ends, save for two faults that are passed on to the caller.
 */
#include "CareerCatalogueScreen.h"

#include "CareerDetailScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/Paging.h"
#include "core/data/Connection.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/InstructionsScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"
#include "widgets/SectionBar.h"

#include <QCoreApplication>
#include <QFrame>

// Nothing is read from the database until onShow; `zones` holds the default names until then.
CareerCatalogueScreen::CareerCatalogueScreen()
    : Screen(QStringLiteral("TfrmCarreras"))
    , db(std::make_unique<Connection>(Connection::careersDatabase))
    , zones(careers::defaultZoneNames())
{
    // The careers file is looked for beside the program itself.
    if (Variables::AppFolder.isEmpty() && QCoreApplication::instance())
        Variables::AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    setBandTitle(QStringLiteral("Carreras"));
    bar = new SectionBar(this, SectionBar::Section::Careers);

    heading = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("CARRERAS"), QRect(100, 108, 600, 36), 22, true, look::maroon);
    heading->setAlignment(Qt::AlignCenter);

    listPanel = new QFrame(this);
    listPanel->setObjectName(QStringLiteral("Panel3"));
    listPanel->setGeometry(90, 152, 620, 372);
    listPanel->setStyleSheet(
        QStringLiteral("QFrame#Panel3 { background: white; border: 1px solid rgb(220,222,228); border-radius: 8px; }"));
    for (int k = 0; k < Paging::perPage; ++k) {
        auto* row = new CareerRow(QStringLiteral("JvLabel%1").arg(k + 1), listPanel);
        row->setGeometry(1, 6 + k * 36, 618, 36);
        // Rows are numbered from 1 for chooseRow, as in their object names, while `rows` counts
        // from 0.
        row->onClick = [this, k] { chooseRow(k + 1); };
        // The line between two rows belongs to the lower one, so it goes when that row is hidden.
        row->ruleAbove = k > 0;
        rows[k] = row;
    }

    previousButton = new GraphicButton(
        QStringLiteral("jvg20"), QStringLiteral("Diez anteriores"), this, GraphicButton::Style::Picture);
    previousButton->setPicture(QStringLiteral("arrow-prev.svg"));
    previousButton->setGeometry(634, 536, 32, 32);
    nextButton = new GraphicButton(
        QStringLiteral("jvg21"), QStringLiteral("Diez siguientes"), this, GraphicButton::Style::Picture);
    nextButton->setPicture(QStringLiteral("arrow-next.svg"));
    nextButton->setGeometry(678, 536, 32, 32);
    connectGuarded(previousButton, &GraphicButton::clicked, this, [this] { showPage(currentPage - 1); });
    connectGuarded(nextButton, &GraphicButton::clicked, this, [this] { showPage(currentPage + 1); });

    connectGuarded(bar->instructionsButton, &GraphicButton::clicked, this, [this] {
        screens().instructions->showScreen();
        closeScreen();
    });
    connectGuarded(bar->examsButton, &GraphicButton::clicked, this, [this] {
        closeScreen();
        screens().examChooser->showScreen();
    });
    connectGuarded(bar->gradesButton, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        closeScreen();
    });
    connectGuarded(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connectGuarded(bar->exitButton, &GraphicButton::clicked, this, [] { app::terminate(); });

    clearList();
}

CareerCatalogueScreen::~CareerCatalogueScreen() = default;

// Also resets `currentPage`, so that it does not point past the end of the emptied catalogue.
void CareerCatalogueScreen::clearList()
{
    catalogue.clear();
    currentPage = 0;
    for (CareerRow* row : rows) {
        row->clear();
        row->hide();
    }
    previousButton->hide();
    nextButton->hide();
}

QString careers::catalogueFileNotice()
{
    return QStringLiteral("No se encontró el archivo de Carreras o está dañado. Debe instalar el OSKA de nuevo.");
}

void CareerCatalogueScreen::onShow()
{
    clearList();
    // A failed disconnect is swallowed so that the notice still appears and the program still
    // ends.
    const auto endWithNotice = [this] {
        try {
            db->disconnect();
        } catch (const DbError&) {
        }
        clearList();
        listPanel->hide();
        guidance::notice(careers::catalogueFileNotice());
        app::terminate();
    };
    // Checked first, so a missing file gets the careers notice without a connection attempt.
    if (!Connection::exists(Connection::careersDatabase)) {
        endWithNotice();
        return;
    }
    try {
        db->connect();
        zones = careers::loadZoneNames(*db);
        for (CareerRow* row : rows)
            row->setInk(look::body);
        loadCareers();
    } catch (const DbError& e) {
        // A file held by another program or closed to this user has its own words; any other failure
        // of the careers file (not a database, damaged, without its tables) is the careers notice.
        const EngineFault fault = classifyEngineError(e.details);
        // The same error goes on to the caller, and the first page is not shown.
        if (fault == EngineFault::InUse || fault == EngineFault::NoPermission)
            throw;
        endWithNotice();
        return;
    }
    showPage(0);
}

// Sets both arrows by the number of pages alone; showPage then sets each one for the page on view.
void CareerCatalogueScreen::loadCareers()
{
    clearList();
    catalogue = careers::loadCareers(*db);
    const bool arrows = Paging(careerCount()).pageCount() > 1;
    previousButton->setVisible(arrows);
    nextButton->setVisible(arrows);
}

// Reads `currentPage` back after fillRows instead of using `page`, because fillRows stores the
// number Paging returned. The arrow handlers pass currentPage − 1 or + 1 without a check of their
// own.
void CareerCatalogueScreen::showPage(int page)
{
    fillRows(page);
    const Paging::Page p = Paging(careerCount()).page(currentPage);
    previousButton->setVisible(p.previous);
    nextButton->setVisible(p.next);
}

void CareerCatalogueScreen::fillRows(int page)
{
    const Paging::Page p = Paging(careerCount()).page(page);
    currentPage = static_cast<qint16>(p.number);
    for (int k = 0; k < Paging::perPage; ++k) {
        CareerRow* row = rows[k];
        if (k < p.count) {
            const careers::Career& career = catalogue[static_cast<std::size_t>(p.first + k)];
            row->setText(career.name);
            row->setToolTip(career.name);
            row->show();
        } else {
            // Rows past the page's last career are emptied as well as hidden, so no name or
            // tooltip from a fuller page stays behind.
            row->clear();
            row->setToolTip({});
            row->hide();
        }
    }
    listPanel->show();
}

// k counts from 1 and pages from 0: with ten rows a page, k = 3 on page 2 is index 22. The check
// against careerCount() covers a short last page.
void CareerCatalogueScreen::chooseRow(int k)
{
    const int index = currentPage * Paging::perPage + k - 1;
    if (k < 1 || k > Paging::perPage || index >= careerCount())
        return;
    hide();
    // The detail screen gets its career before it is shown, so it does not come up with the
    // previous one.
    openCareer(index);
    screens().careerDetail->showScreen();
}

// Does not check `index`; chooseRow has already done so.
void CareerCatalogueScreen::openCareer(int index)
{
    screens().careerDetail->showCareer(catalogue[static_cast<std::size_t>(index)], zones);
}
