#include "CareerCatalogueScreen.h"

#include "CareerDetailScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/InstructionsScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"
#include "widgets/SectionBar.h"

#include <QCoreApplication>
#include <QFrame>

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

    Label1 = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("CARRERAS"), QRect(100, 108, 600, 36), 22, true, look::maroon);
    Label1->setAlignment(Qt::AlignCenter);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(90, 152, 620, 372);
    Panel3->setStyleSheet(
        QStringLiteral("QFrame#Panel3 { background: white; border: 1px solid rgb(220,222,228); border-radius: 8px; }"));
    for (int k = 0; k < careers::rowsPerPage; ++k) {
        auto* row = new CareerRow(QStringLiteral("JvLabel%1").arg(k + 1), Panel3);
        row->setGeometry(1, 6 + k * 36, 618, 36);
        row->onClick = [this, k] { chooseRow(k + 1); };
        // The line between two rows belongs to the lower one, so it goes when that row is hidden.
        row->ruleAbove = k > 0;
        rows[k] = row;
    }

    jvg20 = new GraphicButton(
        QStringLiteral("jvg20"), QStringLiteral("Diez anteriores"), this, GraphicButton::Style::Picture);
    jvg20->setPicture(QStringLiteral("arrow-prev.svg"));
    jvg20->setGeometry(634, 536, 32, 32);
    jvg21 = new GraphicButton(
        QStringLiteral("jvg21"), QStringLiteral("Diez siguientes"), this, GraphicButton::Style::Picture);
    jvg21->setPicture(QStringLiteral("arrow-next.svg"));
    jvg21->setGeometry(678, 536, 32, 32);
    connect(jvg20, &GraphicButton::clicked, this, [this] { MuestraCarreras2(currentPage - 1); });
    connect(jvg21, &GraphicButton::clicked, this, [this] { MuestraCarreras2(currentPage + 1); });

    connect(bar->gb4, &GraphicButton::clicked, this, [this] {
        screens().instructions->showScreen();
        closeScreen();
    });
    connect(bar->gb5, &GraphicButton::clicked, this, [this] {
        closeScreen();
        screens().examChooser->showScreen();
    });
    connect(bar->gb6, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        closeScreen();
    });
    connect(bar->gbcreditos, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connect(bar->gbsalir, &GraphicButton::clicked, this, [] { app::terminate(); });

    clearList();
}

CareerCatalogueScreen::~CareerCatalogueScreen() = default;

void CareerCatalogueScreen::clearList()
{
    list.clear();
    currentPage = 0;
    for (CareerRow* row : rows) {
        row->clear();
        row->hide();
    }
    jvg20->hide();
    jvg21->hide();
}

QString careers::catalogueFileNotice()
{
    return QStringLiteral("No se encontró el archivo de Carreras o está dañado. Debe instalar el OSKA de nuevo.");
}

void CareerCatalogueScreen::onShow()
{
    clearList();
    const auto endWithNotice = [this] {
        try {
            db->disconnect();
        } catch (const DbError&) {
        }
        clearList();
        Panel3->hide();
        guidance::notice(careers::catalogueFileNotice());
        app::terminate();
    };
    if (!Connection::exists(Connection::careersDatabase)) {
        endWithNotice();
        return;
    }
    try {
        db->connect();
        zones = careers::loadZoneNames(*db);
        for (CareerRow* row : rows)
            row->setInk(look::body);
        FiltraCarreras();
    } catch (const DbError& e) {
        // A file held by another program or closed to this user has its own words; any other failure
        // of the careers file (not a database, damaged, without its tables) is the careers notice.
        const EngineFault fault = classifyEngineError(e.details);
        if (fault == EngineFault::InUse || fault == EngineFault::NoPermission)
            throw;
        endWithNotice();
        return;
    }
    if (careerCount() > careers::rowsPerPage)
        MuestraCarreras2(0);
    else
        MuestraCarreras1();
}

void CareerCatalogueScreen::FiltraCarreras()
{
    clearList();
    list = careers::loadCareers(*db);
    const bool arrows = careerCount() > careers::rowsPerPage;
    jvg20->setVisible(arrows);
    jvg21->setVisible(arrows);
}

void CareerCatalogueScreen::MuestraCarreras1() { showPage(0); }

void CareerCatalogueScreen::MuestraCarreras2(int page)
{
    showPage(page);
    const careers::ListPage p = careers::listPage(currentPage, careerCount());
    jvg20->setVisible(p.previous);
    jvg21->setVisible(p.next);
}

void CareerCatalogueScreen::showPage(int page)
{
    currentPage = static_cast<qint16>(std::clamp(page, 0, careers::lastPage(careerCount())));
    const careers::ListPage p = careers::listPage(currentPage, careerCount());
    for (int k = 0; k < careers::rowsPerPage; ++k) {
        CareerRow* row = rows[k];
        if (k < p.count) {
            const careers::Career& career = list[static_cast<std::size_t>(p.first + k)];
            row->setText(career.name);
            row->setToolTip(career.name);
            row->show();
        } else {
            row->clear();
            row->setToolTip({});
            row->hide();
        }
    }
    Panel3->show();
}

void CareerCatalogueScreen::chooseRow(int k)
{
    const int index = currentPage * careers::rowsPerPage + k - 1;
    if (k < 1 || k > careers::rowsPerPage || index >= careerCount())
        return;
    hide();
    MandaDatos(index);
    screens().careerDetail->showScreen();
}

void CareerCatalogueScreen::MandaDatos(int index)
{
    screens().careerDetail->showCareer(list[static_cast<std::size_t>(index)], zones);
}
