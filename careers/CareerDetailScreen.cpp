/*
 * Builds a table of labels with one row each for zone names, places, applicants and percentages,
 * and refills it for whichever career is handed over. The constructor creates the cells once;
 * showCareer() only replaces texts, taking the percentages from careers::acceptanceText(). The
 * style sheet selects cells by the object names given to them, so numbering and styling must
 * change together. The button and a close by the window system both use back().
 */
#include "CareerDetailScreen.h"

#include "CareerCatalogueScreen.h"
#include "app/Screens.h"
#include "core/careers/Acceptance.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

namespace {

constexpr int captionWidth = 170;
constexpr int zoneWidth = 110;
constexpr int rowHeight = 50;

// Places a cell by its grid position. Column 0 is the wider caption column; column 3, for example,
// starts at 1 + 170 + 2 × 110 = 391. The leading 1 leaves room for the frame's border. Row 0 and
// column 0 get the smaller type, the figures the larger.
QLabel* makeCell(QWidget* parent, int number, int row, int column, const QString& text = QStringLiteral("0"))
{
    auto* cell = new QLabel(text, parent);
    cell->setObjectName(QStringLiteral("Panel%1").arg(number));
    const int x = column == 0 ? 1 : 1 + captionWidth + (column - 1) * zoneWidth;
    cell->setGeometry(x, 1 + row * rowHeight, column == 0 ? captionWidth : zoneWidth, rowHeight);
    cell->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    cell->setWordWrap(true);
    cell->setFont(look::font(row == 0 || column == 0 ? 14 : 17, row == 0 || column == 0));
    return cell;
}

}

CareerDetailScreen::CareerDetailScreen()
    : Screen(QStringLiteral("TfrmDetallesCarreras"))
{
    setBandTitle(QStringLiteral("Carrera"));

    careerName = makeLabel(QStringLiteral("Label1"), {}, QRect(40, 112, 720, 84), 22, true, look::maroon);
    careerName->setAlignment(Qt::AlignCenter);
    careerName->setWordWrap(true);

    table = new QFrame(this);
    table->setObjectName(QStringLiteral("Panel1"));
    // The 2 covers the border on both sides: with five zones, 170 + 5 × 110 + 2 = 722.
    const int width = captionWidth + careers::zoneCount * zoneWidth + 2;
    table->setGeometry((look::screenWidth - width) / 2, 212, width, 4 * rowHeight + 2);
    table->setStyleSheet(
        QStringLiteral("QFrame#Panel1 { background: white; border: 1px solid rgb(200,202,210); }"
                       "QLabel { color: rgb(96,96,100); border-top: 1px solid rgb(225,227,232); padding: 0 4px; }"
                       "QLabel#Panel8, QLabel#Panel9, QLabel#Panel10 { color: rgb(122,28,42); padding-left: 16px; }"
                       "QLabel#Panel2, QLabel#Panel3, QLabel#Panel4, QLabel#Panel5, QLabel#Panel6, QLabel#Panel7 "
                       "{ color: white; background: rgb(122,28,42); border: none; }"
                       "QLabel#Panel2 { padding-left: 16px; }"
                       "QLabel#Panel10 { background: rgb(240,247,247); }"
                       "QLabel#Panel21, QLabel#Panel22, QLabel#Panel23, QLabel#Panel24, QLabel#Panel25 "
                       "{ color: rgb(0,110,110); font-weight: bold; background: rgb(240,247,247); }"));

    zoneCaption = makeCell(table, 2, 0, 0, QStringLiteral("Datos/Zona"));
    placesCaption = makeCell(table, 8, 1, 0, QStringLiteral("Lugares"));
    applicantsCaption = makeCell(table, 9, 2, 0, QStringLiteral("Solicitantes"));
    acceptanceCaption = makeCell(table, 10, 3, 0, QStringLiteral("% Aceptados"));
    const QStringList zones = careers::defaultZoneNames();
    // Each row takes a run of five numbers: z = 2 gets Panel5, Panel13, Panel18 and Panel23. More
    // than five zones would make these runs collide.
    for (int z = 0; z < careers::zoneCount; ++z) {
        zoneCells[z] = makeCell(table, 3 + z, 0, z + 1, zones[z]);
        placesCells[z] = makeCell(table, 11 + z, 1, z + 1);
        applicantsCells[z] = makeCell(table, 16 + z, 2, z + 1);
        acceptanceCells[z] = makeCell(table, 21 + z, 3, z + 1);
    }

    backButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Regresar"), this);
    backButton->setGeometry(640, 544, 140, 40);
    connectGuarded(backButton, &GraphicButton::clicked, this, &CareerDetailScreen::back);
}

void CareerDetailScreen::back()
{
    // The catalogue is asked to show before this screen hides, so its replacement comes first.
    screens().careerCatalogue->showScreen();
    hide();
}

bool CareerDetailScreen::onWindowSystemClose()
{
    return instead([this] { back(); });
}

void CareerDetailScreen::showCareer(const careers::Career& career, const QStringList& zoneNames)
{
    // A long name gets a smaller type so that it stays within the heading's lines.
    int px = 22;
    // Tries 22, 20, 18, 16 and 14 in turn, measuring the wrapped name at the heading's width. At
    // 14 the loop ends whether or not the name fits; the tooltip carries the whole name in either
    // case.
    while (px > 14
        && QFontMetrics(look::font(px, true))
                .boundingRect(QRect(0, 0, careerName->width(), 1000), Qt::TextWordWrap, career.name)
                .height()
            > careerName->height())
        px -= 2;
    careerName->setFont(look::font(px, true));
    careerName->setText(career.name);
    careerName->setToolTip(career.name);
    for (int z = 0; z < careers::zoneCount; ++z) {
        // A list shorter than zoneCount leaves the remaining captions as they stand.
        if (z < zoneNames.size())
            zoneCells[z]->setText(zoneNames[z]);
        placesCells[z]->setText(QString::number(career.places[z]));
        applicantsCells[z]->setText(QString::number(career.applicants[z]));
        acceptanceCells[z]->setText(careers::acceptanceText(career.places[z], career.applicants[z]));
    }
}
