/*
 * Asks for confirmation before an exam is graded, using the one box kept in screens(). ask stores
 * the exam widget and the grading callback, rebuilds the texts and links through fill, then blocks
 * in showModal; the buttons and links write into choice and close the box, which lets ask return
 * that choice. withdraw and giveWay close it from elsewhere, the first dropping the choice and the
 * second keeping it. Because the box is reused, choice and grading are reset around each ask.
 */
#include "GradingSummaryBox.h"

#include "app/Screens.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

namespace {

constexpr int boxWidth = 560;
constexpr int margin = 28;
constexpr int linkWidth = 33;
constexpr int linkHeight = 24;
// (560 - 56) / 33 gives 15 links to a row; placeLinks and fill must both use this value, or the
// box's height stops matching its links.
constexpr int linksPerRow = (boxWidth - 2 * margin) / linkWidth;

// Only `many` has a %1 to fill, so 1 gets its own fixed text; fill handles zero itself with
// "ninguna".
QString countText(int n, const char* one, const char* many)
{
    return n == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many).arg(n);
}

}

GradingSummaryBox::GradingSummaryBox()
    : Screen(QStringLiteral("TfrmResumen"), { boxWidth, 300 }, QStringLiteral("box.svg"))
{
    setWindowModality(Qt::ApplicationModal);
    heading = makeLabel(QStringLiteral("Label1"), QStringLiteral("Antes de calificar"),
        QRect(margin, 0, boxWidth - 2 * margin, 30), 19, true, look::maroon);
    heading->setAlignment(Qt::AlignCenter);
    answeredText = makeLabel(
        QStringLiteral("lblContestadas"), {}, QRect(margin, 68, boxWidth - 2 * margin, 24), 15, true, look::maroon);
    unansweredText = makeLabel(QStringLiteral("lblSinContestar"), {}, QRect(), 14, true, look::maroon);
    flaggedText = makeLabel(QStringLiteral("lblMarcadas"), {}, QRect(), 14, true, look::maroon);
    gradeButton = new GraphicButton(QStringLiteral("gbCalificar"), QStringLiteral("Calificar ahora"), this);
    continueButton = new GraphicButton(QStringLiteral("gbSeguir"), QStringLiteral("Seguir respondiendo"), this);
    // The callback is moved out of grading before it runs, so a second click while it works finds
    // nothing to start. The work may already have taken the box down through giveWay, hence the
    // visibility check before closing. exam is a QPointer and is skipped if the widget is gone.
    connectGuarded(gradeButton, &GraphicButton::clicked, this, [this] {
        choice.grade = true;
        // The exam beneath is about to give way to its result: it is not drawn again where the box
        // uncovers it.
        if (exam)
            exam->setUpdatesEnabled(false);
        if (const auto work = std::exchange(grading, {}))
            work();
        if (isVisible())
            closeScreen();
    });
    connectGuarded(continueButton, &GraphicButton::clicked, this, [this] { closeScreen(); });
    // The last two labels and both buttons have no geometry until fill places them, so an empty
    // summary lays the box out once here.
    fill({});
}

// Index i goes to column i % 15 and row i / 15: the 16th position (i = 15) starts the second row.
// Each click captures its own p, which ask returns as choice.position.
int GradingSummaryBox::placeLinks(
    const QList<int>& positions, const QString& prefix, int top, std::vector<GraphicButton*>& links)
{
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const int p = positions[i];
        auto* link
            = new GraphicButton(prefix + QString::number(p), QString::number(p), this, GraphicButton::Style::Link);
        link->setGeometry(margin + static_cast<int>(i % linksPerRow) * linkWidth,
            top + static_cast<int>(i / linksPerRow) * linkHeight, linkWidth - 4, linkHeight - 2);
        link->setCaptionPixelSize(14);
        link->setToolTip(QStringLiteral("Ir a la pregunta %1").arg(p));
        link->setAccessibleName(QStringLiteral("Pregunta %1").arg(p));
        connectGuarded(link, &GraphicButton::clicked, this, [this, p] {
            choice.position = p;
            closeScreen();
        });
        // Qt does not show a child added to a parent that is already visible, so each link is
        // shown explicitly.
        link->show();
        links.push_back(link);
    }
    // Rounds up to whole rows: 20 positions take (20 + 14) / 15 = 2 rows, 48 pixels, and an empty
    // list takes none.
    const int rows = static_cast<int>((positions.size() + linksPerRow - 1) / linksPerRow);
    return rows * linkHeight;
}

void GradingSummaryBox::fill(const exam::GradingSummary& s)
{
    // deleteLater leaves the old buttons alive until the event loop gets to them; the vectors are
    // cleared at once so that they never hold a deleted button.
    for (auto* links : { &unansweredLinks, &flaggedLinks }) {
        for (GraphicButton* b : *links)
            b->deleteLater();
        links->clear();
    }
    // Flagged positions stay out of the total, which is the answered plus the unanswered ones.
    const int total = static_cast<int>(s.answered.size() + s.unanswered.size());
    answeredText->setText(QStringLiteral("Contestadas: %1 de %2").arg(s.answered.size()).arg(total));
    // The box's picture has its band across the top 28 of its 241 pixels, drawn to the box's height:
    // the texts start under the band of the height they make.
    auto rows = [](qsizetype n) { return static_cast<int>((n + linksPerRow - 1) / linksPerRow); };
    const int content = 30 + 8 + 24 + 8 + 2 * (26 + 8)
        + (rows(s.unanswered.size()) + rows(s.flagged.size())) * linkHeight + 14 + 40 + 24;
    // The band takes 28 of 241 parts, so the content must fit in the other 213, rounded up. With
    // both lists empty, content is 216, height (216 * 241 + 212) / 213 = 245 and band 28; the last
    // row then ends at 244, inside the box.
    const int height = (content * 241 + 212) / 213;
    const int band = 28 * height / 241;
    heading->move(margin, band + 8);
    answeredText->move(margin, band + 46);
    int y = band + 78;
    const QRect line(margin, 0, boxWidth - 2 * margin, 24);
    unansweredText->setGeometry(line.translated(0, y));
    unansweredText->setText(s.unanswered.isEmpty() ? QStringLiteral("Sin contestar: ninguna")
                                                   : countText(static_cast<int>(s.unanswered.size()),
                                                       "Sin contestar: 1 pregunta", "Sin contestar: %1 preguntas"));
    y += 26;
    y += placeLinks(s.unanswered, QStringLiteral("gbSin"), y, unansweredLinks) + 8;
    flaggedText->setGeometry(line.translated(0, y));
    flaggedText->setText(s.flagged.isEmpty()
            ? QStringLiteral("Marcadas para después: ninguna")
            : countText(static_cast<int>(s.flagged.size()), "Marcadas para después: 1 pregunta",
                "Marcadas para después: %1 preguntas"));
    y += 26;
    y += placeLinks(s.flagged, QStringLiteral("gbMarca"), y, flaggedLinks) + 14;
    gradeButton->setGeometry(boxWidth / 2 - 226, y, 220, 40);
    continueButton->setGeometry(boxWidth / 2 + 6, y, 220, 40);
    // The larger value wins, so rounding in the band cannot cut off the space under the buttons.
    setFixedSize(boxWidth, std::max(height, y + 40 + 24));
}

// choice must be cleared before showModal, or an earlier answer would come back when the box is
// closed without one. grading is emptied afterwards so that an unused callback, with whatever it
// captured, does not outlive the question.
GradingSummaryBox::Choice GradingSummaryBox::ask(
    const exam::GradingSummary& summary, QWidget* exam, std::function<void()> grading)
{
    GradingSummaryBox* box = screens().gradingSummary;
    box->choice = {};
    box->exam = exam;
    box->grading = std::move(grading);
    box->fill(summary);
    box->showModal();
    box->grading = {};
    return std::exchange(box->choice, {});
}

void GradingSummaryBox::giveWay()
{
    GradingSummaryBox* box = screens().gradingSummary;
    if (box && box->isVisible())
        box->closeScreen();
}

// choice is cleared before closing because ask reads it as soon as showModal returns; its caller
// then sees nothing chosen.
void GradingSummaryBox::withdraw()
{
    if (GradingSummaryBox* box = screens().gradingSummary)
        box->choice = {};
    giveWay();
}

// Escape closes without touching choice, so with no button or link used ask returns the default:
// no grading, position 0.
bool GradingSummaryBox::previewKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeScreen();
        return true;
    }
    return Screen::previewKey(event);
}
