/*
 * Builds an exam's answering surface as child widgets of one screen, then keeps it in step with
 * the question on display and the state of the numbered cells. Clicks on letters, option boxes and
 * cells leave as signals; the board records no answer itself and shows what it is told through
 * setCell, setFlag and markLetter. A position is loaded with beginLoad and then finishLoad, which
 * runs showQuestion and publishes the result in Variables::QuestionReady and Variables::SheetMode.
 * The sheet panel and the passage viewer occupy the same rectangle, so the code that shows one
 * hides the other. Keyboard focus is pushed back to a hidden line edit, and screen readers get
 * their texts from callbacks that read the live state.
 */
#include "ExamBoard.h"

#include "app/Variables.h"
#include "widgets/Accessibility.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/RichTextBox.h"
#include "widgets/Screen.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextEdit>

#include <map>

namespace {

const char* cellAsset(ExamBoard::Cell c)
{
    switch (c) {
    case ExamBoard::Cell::Unanswered:
        return "cell-unanswered.svg";
    case ExamBoard::Cell::Answered:
        return "cell-answered.svg";
    case ExamBoard::Cell::Current:
        return "cell-current.svg";
    case ExamBoard::Cell::CurrentAnswered:
        return "cell-current-answered.svg";
    case ExamBoard::Cell::Right:
        return "cell-right.svg";
    case ExamBoard::Cell::Wrong:
        return "cell-wrong.svg";
    }
    // The switch has no default, so a compiler can warn when a new Cell value is left out; this
    // return covers a value outside the enumeration.
    return "cell-unanswered.svg";
}

// Each picture is loaded on first use and then shared by the cells that show it, so a sheet of a
// hundred cells needs at most six pixmaps. The cache is a plain static without a lock, which suits
// pixmaps, as they belong to the GUI thread.
QPixmap cellPixmap(ExamBoard::Cell c)
{
    static QHash<int, QPixmap> cache;
    const int key = static_cast<int>(c);
    if (!cache.contains(key))
        cache.insert(key, look::assetPixmap(QString::fromLatin1(cellAsset(c)), QSize(26, 26)));
    return cache.value(key);
}

// A pennant for the corner of a marked cell: a filled triangle with a dark edge, dark enough to stand
// out from the white sheet and any cell face (at least 3 : 1).
QPixmap flagPixmap(int side)
{
    // The pixmap is allocated in device pixels but drawn in logical ones: side 12 at a ratio of 2
    // gives 24 by 24 pixels, while the path below still runs from 0 to 12. Without the ratio the
    // pennant would look blurred on a dense display.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The right angle sits in the top right corner. For side 12 the points are (1, 0.5), (11.5,
    // 0.5) and (11.5, 11); the half pixels keep the one-pixel edge within the pixmap.
    path.moveTo(1, 0.5);
    path.lineTo(side - 0.5, 0.5);
    path.lineTo(side - 0.5, side - 1);
    path.closeSubpath();
    p.fillPath(path, QColor(196, 98, 0));
    p.setPen(QPen(QColor(110, 50, 0), 1));
    p.drawPath(path);
    return pm;
}

QPixmap badgePixmap(QChar letter, bool selected)
{
    // Drawn once per letter and state: the answer sheet shows the same eight badges all exam long.
    static QHash<QString, QPixmap> cache;
    // The sign keeps the two states of a letter apart in the cache: "B+" is the selected badge and
    // "B-" the normal one.
    const QString key = QString(letter) + (selected ? QLatin1Char('+') : QLatin1Char('-'));
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pm = look::assetPixmap(
        selected ? QStringLiteral("badge-selected.svg") : QStringLiteral("badge-normal.svg"), QSize(24, 23));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(selected ? look::white : look::maroon);
    p.setFont(look::font(13, true));
    p.drawText(QRect(0, 0, 24, 23), Qt::AlignCenter, QString(letter));
    // The painter must let go of the pixmap before it is copied into the cache, since a pixmap
    // should not be shared while it is being painted on.
    p.end();
    cache.insert(key, pm);
    return pm;
}

// The colour of a label's text. A palette, not a style sheet: under a style sheet Qt keeps style data of
// some kilobytes for every control it reaches, and the sheet holds up to a hundred cells of three.
void setInk(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

// The answer sheet's panel: white, with a light rounded border.
class SheetPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(220, 222, 228), 1));
        p.setBrush(Qt::white);
        // Half a pixel inwards on each side puts the one-pixel pen on pixel centres, so the border
        // stays sharp and is not cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// Border plus padding is the same in both looks, so the text does not shift or wrap anew when an
// option is chosen: 1 + 2 = 2 + 1 pixels vertically and 1 + 6 = 2 + 5 horizontally. Change one of
// the two sheets and the other has to follow.
const QString plainBox = QStringLiteral("QTextEdit { background: white; color: rgb(64,64,70); border: 1px solid "
                                        "rgb(222,224,230); border-radius: 6px; padding: 2px 6px; }");
const QString chosenBox = QStringLiteral("QTextEdit { background: rgb(242,250,250); color: rgb(40,40,46); border: 2px "
                                         "solid rgb(0,128,128); border-radius: 6px; padding: 1px 5px; }");

// Makes a box that displays text but takes no focus, selection or editing, so keys stay with the
// focus sink. It starts with plainBox, the very string markLetter later compares with to decide
// whether the look has changed.
RichTextBox* readOnlyBox(QWidget* parent, const QString& name, const QRect& geometry, int px)
{
    auto* box = new RichTextBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setTextInteractionFlags(Qt::NoTextInteraction);
    box->viewport()->setCursor(Qt::ArrowCursor);
    box->setFont(look::font(px));
    box->setStyleSheet(plainBox);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

}

// The board and its widgets are children of the screen or of the sheet panel, so Qt's parent
// ownership deletes them. The order matters at the end: describeForReaders and markLetter use
// widgets created before them.
ExamBoard::ExamBoard(Screen* screen, const Layout& l)
    : QObject(screen)
    , layout(l)
{
    // The focus sink draws nothing, so a caret in it never shows.
    focusField = new QLineEdit(screen);
    focusField->setObjectName(QStringLiteral("auxiliar"));
    focusField->setGeometry(-20, -20, 4, 4); // outside the window: it takes the focus, never seen
    focusField->setFocusPolicy(Qt::NoFocus); // given the focus by the board alone: never a Tab stop
    focusField->setFrame(false);
    focusField->setToolTip(QStringLiteral("Haz click para expandir"));
    focusField->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: transparent; border: none; }"));

    const int left = 24;
    question = readOnlyBox(screen, l.questionBox, QRect(left, 112, l.questionWidth, 132), 16);
    question->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Mouse events of a text box arrive at its viewport and focus events at the box itself, so the
    // filter goes on both; the option boxes and the case viewer get the same pair.
    question->installEventFilter(this);
    question->viewport()->installEventFilter(this);

    // One object name for each slot; exam::slotCount must not exceed the number of names here, or
    // the loop would read past the array.
    static const char* boxNames[] = { "opcia", "opcib", "opcic", "opcid", "opcie" };
    for (int i = 0; i < exam::slotCount; ++i) {
        // Boxes are 66 high at a step of 72, which leaves 6 pixels between them: y is 252, 324,
        // 396 and 468. The fifth takes the fourth's place, which does no harm because it is hidden
        // below.
        const int y = 252 + std::min(i, 3) * 72;
        badges[i] = new QLabel(screen);
        badges[i]->setObjectName(QStringLiteral("Image%1").arg(l.firstBadge + i));
        // The offset of 21 centres a badge 23 high beside a box 66 high: (66 - 23) / 2, rounded
        // down.
        badges[i]->setGeometry(left, y + 21, 24, 23);
        letters[i] = new ClickLabel(
            QStringLiteral("Label%1").arg(l.firstLetterLabel + i), QString(exam::slotLetter(i)), screen);
        letters[i]->setGeometry(left, y + 21, 24, 23);
        letters[i]->setAlignment(Qt::AlignCenter);
        // The visible letter is painted into the badge underneath; this label lies exactly over it
        // to catch the click, so its own text is made transparent.
        letters[i]->setStyleSheet(QStringLiteral("color: transparent;"));
        options[i]
            = readOnlyBox(screen, QString::fromLatin1(boxNames[i]), QRect(left + 34, y, l.questionWidth - 34, 66), 14);
        options[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        options[i]->viewport()->setCursor(Qt::PointingHandCursor);
        options[i]->installEventFilter(this);
        options[i]->viewport()->installEventFilter(this);
        connectGuarded(letters[i], &ClickLabel::clicked, this, [this, i] { emit letterClicked(exam::slotLetter(i)); });
    }
    // The fifth option is stored and decoded but never shown.
    badges[4]->hide();
    letters[4]->hide();
    options[4]->hide();

    sheetPanel = new SheetPanel(screen);
    sheetPanel->setObjectName(QStringLiteral("Panel23"));
    sheetPanel->setGeometry(l.sheet);
    auto* caption = new QLabel(QStringLiteral("Hoja de respuestas"), sheetPanel);
    caption->setObjectName(QStringLiteral("sheetCaption"));
    caption->setGeometry(0, 10, l.sheet.width(), 22);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(look::font(14, true));
    setInk(caption, look::maroon);
    // Both a block size and titles are needed for the block layout; with either missing the cells
    // form one plain grid. The test on perBlock also guards the divisions by it further down.
    const bool blocks = l.perBlock > 0 && !l.blockTitles.isEmpty();
    // Rounds up, so a last row that is not full still counts: 25 cells at 5 a row give (25 + 4) /
    // 5 = 5 rows, and 26 would give 6.
    const int rows = (l.cells + l.perRow - 1) / l.perRow;
    const int gridWidth = (l.perRow - 1) * l.pitch + 26;
    const int x0 = (l.sheet.width() - gridWidth) / 2;
    const int y0 = 44;
    // With blocks: two blocks a row, each under its title, perRow cells a row in each.
    const int blockRows = blocks ? (l.perBlock + l.perRow - 1) / l.perRow : 0;
    const int blockWidth = (l.perRow - 1) * l.pitch + 26;
    const int blockGap = 30;
    // Centres two blocks and the gap between them. Even a single block is placed in the left
    // column of that pair.
    const int blockX0 = (l.sheet.width() - 2 * blockWidth - blockGap) / 2;
    const int titleHeight = 18;
    const int blockHeight = titleHeight + blockRows * l.pitch + 2;
    const int blockY0 = 34;
    // Maps a zero-based cell index to its 26 by 26 square on the panel. In the plain grid with 5 a
    // row, index 7 lands in column 2, row 1. With blocks of 25 and 13 a row, index 40 is block 1
    // (right column) and place 15 within it, so column 2, row 1 of that block.
    auto cellRect = [&](int i) {
        if (!blocks)
            return QRect(x0 + (i % l.perRow) * l.pitch, y0 + (i / l.perRow) * l.pitch, 26, 26);
        const int b = i / l.perBlock;
        const int within = i % l.perBlock;
        const int bx = blockX0 + (b % 2) * (blockWidth + blockGap);
        const int by = blockY0 + (b / 2) * blockHeight + titleHeight;
        return QRect(bx + (within % l.perRow) * l.pitch, by + (within / l.perRow) * l.pitch, 26, 26);
    };
    if (blocks) {
        caption->setGeometry(0, 8, l.sheet.width(), 22);
        for (int b = 0; b < l.blockTitles.size(); ++b) {
            auto* title = new QLabel(l.blockTitles[b], sheetPanel);
            title->setObjectName(QStringLiteral("lblBloque%1").arg(b + 1));
            const int bx = blockX0 + (b % 2) * (blockWidth + blockGap);
            // A title may run wider than its block, 13 pixels into the surroundings on each side,
            // so longer names fit. Two neighbours still stay 4 pixels apart, since the gap is 30.
            title->setGeometry(
                bx - blockGap / 2 + 2, blockY0 + (b / 2) * blockHeight, blockWidth + blockGap - 4, titleHeight - 2);
            title->setAlignment(Qt::AlignCenter);
            title->setFont(look::font(11, true));
            setInk(title, QColor(0, 110, 110));
            blockTitles.push_back(title);
        }
    }
    for (int i = 0; i < l.cells; ++i) {
        const QRect r = cellRect(i);
        auto* image = new QLabel(sheetPanel);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setGeometry(r);
        // Lies over the image with the same geometry: the image gives the cell's face, the label
        // gives the number and takes the click. Creating it after the image keeps it on top.
        auto* number = new ClickLabel(QStringLiteral("Label%1").arg(i + 1), QString::number(i + 1), sheetPanel);
        number->setGeometry(r);
        number->setAlignment(Qt::AlignCenter);
        number->setFont(look::font(l.cells > 25 ? 10 : 11, true));
        setInk(number, QColor(64, 64, 70));
        connectGuarded(number, &ClickLabel::clicked, this, [this, i] { emit numberClicked(i + 1); });
        const int side = l.cells > 25 ? 10 : 12;
        auto* flag = new QLabel(sheetPanel);
        flag->setObjectName(QStringLiteral("Flag%1").arg(i + 1));
        // QRect::right() is the last pixel inside the cell, so the pennant reaches one pixel
        // beyond the cell on the right, and one above it at the top.
        flag->setGeometry(r.right() + 2 - side, r.top() - 1, side, side);
        flag->setPixmap(flagPixmap(side));
        // The pennant covers a corner of the number label; letting the mouse through keeps that
        // corner clickable.
        flag->setAttribute(Qt::WA_TransparentForMouseEvents);
        flag->hide();
        cellImages.push_back(image);
        cellLabels.push_back(number);
        cellFlags.push_back(flag);
    }
    sheetLegend = new QLabel(sheetPanel);
    sheetLegend->setObjectName(QStringLiteral("sheetLegend"));
    if (blocks) {
        // Places the legend under the last row of blocks, two blocks to a row and an odd one
        // rounded up: four blocks give (4 + 1) / 2 = 2 rows, and three give (3 + 1) / 2 = 2 as
        // well.
        const int top = blockY0 + ((l.cells / l.perBlock + 1) / 2) * blockHeight;
        sheetLegend->setGeometry(8, top, l.sheet.width() - 16, l.sheet.height() - top - 4);
        sheetLegend->setFont(look::font(11));
    } else {
        sheetLegend->setGeometry(12, y0 + rows * l.pitch + 12, l.sheet.width() - 24, 60);
    }
    sheetLegend->setWordWrap(true);
    sheetLegend->setAlignment(Qt::AlignCenter);
    if (!blocks)
        sheetLegend->setFont(look::font(12));
    setInk(sheetLegend, look::body);
    sheetLegend->setText(QStringLiteral("Haz clic en un número para ver su pregunta. Las contestadas llevan un "
                                        "punto; la actual, un marco verde azulado; las marcadas, un "
                                        "banderín."));

    // Over the passage, in the strip its top gives up: the question it belongs to.
    passageNote = new QLabel(screen);
    passageNote->setObjectName(QStringLiteral("lblPasaje"));
    passageNote->setGeometry(l.sheet.left(), l.sheet.top(), l.sheet.width(), 40);
    passageNote->setWordWrap(true);
    passageNote->setAlignment(Qt::AlignCenter);
    passageNote->setFont(look::font(12, true));
    passageNote->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(0,110,110); border-radius: 6px; "
                                              "padding: 0 6px; }"));
    passageNote->hide();

    // Shares the sheet's rectangle and starts hidden; showQuestion swaps it in and closeCase swaps
    // the sheet back.
    caseViewer = readOnlyBox(screen, QStringLiteral("visor"), l.sheet, 14);
    caseViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    caseViewer->setToolTip(QStringLiteral("Haz click para cerrar"));
    caseViewer->installEventFilter(this);
    caseViewer->viewport()->installEventFilter(this);
    caseViewer->hide();

    sheetButton = new GraphicButton(QStringLiteral("gb_pregunta"), QStringLiteral("Ver la hoja de respuestas"), screen);
    sheetButton->setGeometry(l.sheet.left(), l.sheet.bottom() + 6, l.sheet.width(), 32);
    sheetButton->setCaptionPixelSize(13);
    sheetButton->setToolTip(QStringLiteral("Ver preguntas"));
    sheetButton->hide();
    connectGuarded(sheetButton, &GraphicButton::clicked, this, &ExamBoard::closeCase);

    cellState.assign(static_cast<std::size_t>(l.cells), Cell::Unanswered);
    // Nothing is drawn yet, although the state already says Unanswered. Without this second
    // record, the first setCell with Unanswered would see no change and leave the cell without a
    // picture.
    cellDrawn.assign(static_cast<std::size_t>(l.cells), false);
    cellAnswers.assign(static_cast<std::size_t>(l.cells), QChar());
    describeForReaders();
    // A null letter matches no slot, so this first call gives the four shown badges their normal
    // picture; until then they hold no pixmap.
    markLetter(QChar());
}

// Registers what assistive tools hear. The texts and marks are lambdas that read the board when
// they are called, so nothing here needs running again for a new question. In return, code that
// changes what they report has to call readers::changed, as setCell, setFlag and markLetter do.
void ExamBoard::describeForReaders()
{
    using readers::Marks;
    for (auto [box, name] : { std::pair { question, "Pregunta" }, std::pair { caseViewer, "Caso" } }) {
        RichTextBox* shown = box;
        readers::describe(box,
            { QAccessible::EditableText, [name] { return QString::fromUtf8(name); }, {},
                [shown] { return shown->toPlainText(); } });
    }
    sheetPanel->setAccessibleName(QStringLiteral("Hoja de respuestas"));
    for (int i = 0; i < exam::slotCount; ++i) {
        const QChar letter = exam::slotLetter(i);
        RichTextBox* box = options[static_cast<std::size_t>(i)];
        readers::describe(box,
            { QAccessible::RadioButton,
                [letter, box] { return QStringLiteral("Opción %1: %2").arg(letter).arg(box->toPlainText().trimmed()); },
                [this, letter] { return Marks { .checkable = true, .checked = marked == letter }; },
                [box] { return box->toPlainText(); } });
        // The badge and its letter repeat the option box, which readers hear whole.
        readers::decoration(badges[static_cast<std::size_t>(i)]);
        readers::decoration(letters[static_cast<std::size_t>(i)]);
    }
    for (std::size_t i = 0; i < cellLabels.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        readers::describe(cellLabels[i],
            { QAccessible::Button, [this, position] { return cellText(position); },
                [this, position] {
                    // The keys of the sheet go to the focus sink: the current cell has the focus while it does.
                    QWidget* keys = focusField->window()->focusWidget();
                    // With another control of the window holding the focus, the cell is still
                    // reported as current but no longer as focused, so two widgets do not both
                    // claim it.
                    const bool onSheet = !keys || keys == focusField || keys == focusField->window();
                    return Marks { .current = current == position, .focused = current == position && onSheet };
                } });
        readers::decoration(cellImages[i]);
        readers::decoration(cellFlags[i]);
    }
    // The focus rests in the sink while the student answers: a reader there hears the question the
    // student is on.
    readers::describe(focusField,
        { QAccessible::StaticText,
            [this] { return current > 0 ? cellText(current) : QStringLiteral("Hoja de respuestas"); }, {} });
}

// An out-of-range position gives an empty string. Being current is not part of the text: Current
// reads the same as Unanswered, and the difference travels through the Marks in
// describeForReaders. That is why setCell checks for both kinds of change.
QString ExamBoard::cellText(int position) const
{
    if (position < 1 || position > layout.cells)
        return {};
    const auto i = static_cast<std::size_t>(position - 1);
    QString state;
    switch (cellState[i]) {
    case Cell::Unanswered:
    case Cell::Current:
        state = QStringLiteral("sin contestar");
        break;
    case Cell::Answered:
    case Cell::CurrentAnswered:
        // The letter is optional in setCell, so an answered cell without one is read as plain
        // "contestada".
        state = cellAnswers[i].isNull() ? QStringLiteral("contestada")
                                        : QStringLiteral("contestada %1").arg(cellAnswers[i]);
        break;
    case Cell::Right:
        state = QStringLiteral("correcta");
        break;
    case Cell::Wrong:
        state = QStringLiteral("incorrecta");
        break;
    }
    QString text = QStringLiteral("Pregunta %1: %2").arg(position).arg(state);
    if (flagShown(position))
        text += QStringLiteral(", marcada");
    return text;
}

QString ExamBoard::spokenQuestion() const
{
    int shown = 0;
    // Counts the cells resetSheet left showing, which is the length of this exam and may be less
    // than layout.cells. Visibility is asked relative to the panel, so the count also holds while
    // a passage has the panel hidden.
    for (const ClickLabel* number : cellLabels)
        shown += number->isVisibleTo(sheetPanel) ? 1 : 0;
    QString text = current > 0 ? cellText(current) : QString();
    // Turns "Pregunta 4:" into "Pregunta 4 de 25:". The search relies on the exact opening that
    // cellText writes; if that wording changes, the total silently drops out here.
    if (current > 0 && shown > 0)
        text.replace(
            QStringLiteral("Pregunta %1:").arg(current), QStringLiteral("Pregunta %1 de %2:").arg(current).arg(shown));
    QStringList parts { text };
    if (caseViewer->isVisibleTo(caseViewer->parentWidget()))
        parts << QStringLiteral("Con un caso a la derecha; Esc lo cierra");
    parts << question->toPlainText().trimmed();
    for (int i = 0; i < 4; ++i)
        if (offers(exam::slotLetter(i)))
            parts << QStringLiteral("Opción %1: %2")
                         .arg(exam::slotLetter(i))
                         .arg(options[static_cast<std::size_t>(i)]->toPlainText().trimmed());
    // Drops the empty parts, such as the cell text when no cell is current or a statement without
    // text, so that no stray full stops are spoken.
    parts.removeAll(QString());
    // Sentences joined by a full stop, unless one already ends in a mark of its own ("¿…?").
    QString spoken;
    for (const QString& part : parts) {
        // "¿Cuál es?" is followed by a space alone, while "Pregunta 4: sin contestar" gets ". "
        // before the next part.
        if (!spoken.isEmpty())
            spoken += QStringLiteral(".?!:;").contains(spoken.back()) ? QStringLiteral(" ") : QStringLiteral(". ");
        spoken += part;
    }
    return spoken;
}

// Accepts the box or its viewport, as the filter is installed on both. The hidden fifth option is
// left out and gives -1.
int ExamBoard::optionSlotOf(const QObject* watched) const
{
    for (int i = 0; i < 4; ++i)
        if (watched == options[static_cast<std::size_t>(i)]
            || watched == options[static_cast<std::size_t>(i)]->viewport())
            return i;
    return -1;
}

// Sees the events of the question box, the option boxes and the case viewer before they do. Types
// other than the four named here pass through untouched, so the boxes still paint and scroll with
// the wheel as usual.
bool ExamBoard::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::FocusIn
        && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    const bool onVisor = watched == caseViewer || watched == caseViewer->viewport();
    // Comes before any decision, so a click or a focus change on one of these boxes sends the
    // keyboard back to the sink, whatever else follows.
    focusSink();
    const int slot = optionSlotOf(watched);
    if (slot >= 0 && type != QEvent::FocusIn) {
        // The whole box of an option is its answer: a left click that starts and ends inside it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt delivers the release to the widget that was pressed even when the pointer has left
        // it, so the position must be checked. Dragging off the box before letting go thus cancels
        // the click.
        const bool inside = static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        if (type == QEvent::MouseButtonPress)
            pressedOption = mouse->button() == Qt::LeftButton ? slot : -1;
        else if (type == QEvent::MouseButtonRelease) {
            const bool click = pressedOption == slot && mouse->button() == Qt::LeftButton && inside;
            // Cleared on each release, before the signal goes out. A double click arrives as
            // press, release, double click, release; the last release finds -1 here, so the letter
            // is emitted once.
            pressedOption = -1;
            // The letter label's enabled state also governs its box: disabling a letter stops both
            // ways of clicking that option, until beginLoad enables it again.
            if (click && letters[static_cast<std::size_t>(slot)]->isEnabled())
                emit letterClicked(exam::slotLetter(slot));
        }
        return true; // the box itself does nothing with the mouse
    }
    // The press already closes the viewer, and the release that follows finds it no longer
    // visible, so one click emits caseClosed once.
    if (onVisor && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        && caseViewer->isVisible()) {
        closeCase();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ExamBoard::focusSink()
{
    // Keys typed into the sink may leave text behind; emptying it here keeps that from piling up.
    focusField->clear();
    focusField->setFocus();
}

// A count of 0 hides the whole sheet, and one above layout.cells shows all the cells. Hidden cells
// are reset too, so nothing of a longer exam remains in them, and since no cell is left as
// current, currentCell() is 0 afterwards.
void ExamBoard::resetSheet(int count)
{
    for (int i = 0; i < layout.cells; ++i) {
        const bool shown = i < count;
        cellImages[static_cast<std::size_t>(i)]->setVisible(shown);
        cellLabels[static_cast<std::size_t>(i)]->setVisible(shown);
        cellLabels[static_cast<std::size_t>(i)]->setEnabled(shown);
        setCell(i + 1, Cell::Unanswered);
        setFlag(i + 1, false);
    }
}

// Sets a cell's picture and answer, and keeps `current` in step. Leaving out the letter erases the
// one stored before. Moving from 3 to 4 works in either order: if 4 becomes current first, the
// later change to 3 leaves `current` alone. The old cell is not redrawn by itself, so the caller
// has to set both.
void ExamBoard::setCell(int position, Cell picture, QChar letter)
{
    if (position < 1 || position > layout.cells)
        return;
    const auto i = static_cast<std::size_t>(position - 1);
    const bool wasCurrent = current == position;
    // Taken before the state is overwritten, for the comparison at the end that decides whether
    // readers are told.
    const QString before = cellText(position);
    // A view sets every cell of the sheet; only a cell whose picture changes is drawn again (a hundred
    // labels repainted on each view of the general exam cost more than the question itself).
    const bool redraw = !cellDrawn[i] || cellState[i] != picture;
    cellState[i] = picture;
    cellAnswers[i] = letter;
    if (redraw) {
        cellImages[i]->setPixmap(cellPixmap(picture));
        cellDrawn[i] = true;
    }
    if (picture == Cell::Current || picture == Cell::CurrentAnswered)
        current = position;
    else if (wasCurrent)
        current = 0;
    // The text alone would not do: going from Current to Unanswered still reads "sin contestar",
    // yet the cell has stopped being the current one.
    if (wasCurrent != (current == position) || before != cellText(position))
        readers::changed(cellLabels[i]);
}

void ExamBoard::setFlag(int position, bool on)
{
    if (position < 1 || position > layout.cells)
        return;
    QLabel* flag = cellFlags[static_cast<std::size_t>(position - 1)];
    // Relative to the panel, because isVisible() would be false for every pennant while a passage
    // has the sheet hidden, and a change would then be misjudged.
    const bool was = flag->isVisibleTo(sheetPanel);
    flag->setVisible(on);
    if (on)
        flag->raise();
    if (was != on)
        readers::changed(cellLabels[static_cast<std::size_t>(position - 1)]);
}

bool ExamBoard::flagShown(int position) const
{
    return position >= 1 && position <= layout.cells
        && cellFlags[static_cast<std::size_t>(position - 1)]->isVisibleTo(sheetPanel);
}

// Changes what is displayed and emits no signal, so a caller can use it to restore a stored answer
// without it counting as a click. A letter outside A to D leaves the four options plain.
void ExamBoard::markLetter(QChar letter)
{
    // Stored before the loop, because the option boxes' reader callbacks compare against it and
    // must find the new value when readers::changed is called.
    marked = letter;
    for (int i = 0; i < 4; ++i) {
        const bool chosen = letter == exam::slotLetter(i);
        badges[i]->setPixmap(badgePixmap(exam::slotLetter(i), chosen));
        // A style sheet is parsed anew whenever it is set: only a box whose look changes gets its new one.
        const QString& sheet = chosen ? chosenBox : plainBox;
        if (options[i]->styleSheet() != sheet) {
            options[i]->setStyleSheet(sheet);
            readers::changed(options[i]);
        }
    }
}

void ExamBoard::clearOptions()
{
    // Empties the fifth box as well as the four shown. The boxes keep their visibility; that is
    // settled in showQuestion.
    for (RichTextBox* box : options)
        box->clear();
}

// The slot is used as an index unchecked, so it must lie between 0 and exam::slotCount - 1.
void ExamBoard::setOptionVisible(int slot, bool visible)
{
    badges[slot]->setVisible(visible);
    options[slot]->setVisible(visible);
    letters[slot]->setVisible(visible);
}

// isVisible() also requires the parents to be visible, so this is false while the screen itself is
// hidden, unlike offers(), which looks at the option box's own state.
bool ExamBoard::caseShown() const { return caseViewer->isVisible(); }

bool ExamBoard::offers(QChar letter) const
{
    const int slot = exam::slotOf(letter);
    if (slot < 0 || slot > 3)
        return false;
    const QTextEdit* box = options[static_cast<std::size_t>(slot)];
    return box->isVisibleTo(box->parentWidget());
}

// Sets the text alone; showQuestion decides whether the note appears, so this has to be called
// before the question is shown. The text stays for later passages until it is replaced, and a
// position of 0 or less empties it, which gives the passage the full rectangle.
void ExamBoard::setPassageQuestion(int position, int count)
{
    passageNote->setText(position > 0 ? QStringLiteral("Pregunta %1 de %2 · Las flechas esperan a que cierres la "
                                                       "lectura (Esc)")
                                            .arg(position)
                                            .arg(count)
                                      : QString());
}

bool ExamBoard::scrollPassage(int key)
{
    static const std::map<int, QAbstractSlider::SliderAction> actions {
        { Qt::Key_Up, QAbstractSlider::SliderSingleStepSub },
        { Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd },
        { Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub },
        { Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd },
        { Qt::Key_Home, QAbstractSlider::SliderToMinimum },
        { Qt::Key_End, QAbstractSlider::SliderToMaximum },
    };
    const auto action = actions.find(key);
    if (action == actions.end())
        return false;
    // The scroll bar's own actions stop at its limits, so no range check is needed. The result
    // true means the key is one of the six, even when the passage is already at its end.
    caseViewer->verticalScrollBar()->triggerAction(action->second);
    return true;
}

void ExamBoard::closeCase()
{
    passageNote->hide();
    caseViewer->hide();
    sheetButton->hide();
    sheetPanel->show();
    // Emitted last, so a receiver finds the sheet already back in place.
    emit caseClosed();
}

void ExamBoard::showQuestion(const exam::ShownQuestion& q)
{
    if (!q.exists) {
        // A position the bank could not fill: an empty question without options.
        clearPassage();
        question->clear();
        for (int i = 0; i < 4; ++i)
            setOptionVisible(i, false);
        // Leaves before the option texts are touched; beginLoad has emptied them when the question
        // comes through a normal load.
        return;
    }
    // Visibility is set outright for each option, as the question before may have hidden D or, for
    // an unfilled position, all four. Five options are treated as four, because the fifth box
    // stays hidden.
    if (q.optionCount == 3) {
        for (int i = 0; i < 3; ++i)
            setOptionVisible(i, true);
        setOptionVisible(3, false);
    } else if (q.optionCount == 4 || q.optionCount == 5) {
        for (int i = 0; i < 4; ++i)
            setOptionVisible(i, true);
    }
    question->clear();
    if (!q.hasCase)
        clearPassage();
    if (q.hasCase) {
        sheetPanel->hide();
        sheetButton->show();
        // The note appears when setPassageQuestion has left a text. The viewer then gives up 44
        // pixels at its top, 40 for the note and 4 of space, while its bottom edge stays where it
        // was.
        const bool noted = !passageNote->text().isEmpty();
        caseViewer->setGeometry(noted ? layout.sheet.adjusted(0, passageNote->height() + 4, 0, 0) : layout.sheet);
        caseViewer->show();
        passageNote->setVisible(noted);
        // The questions of one passage come one after another: the passage laid out for the one before
        // is shown again as it is, from its top.
        if (q.caseText != passageLaidOut || caseViewer->document()->isEmpty()) {
            caseViewer->clear();
            caseViewer->showRichText(q.caseText, q.pictures);
            // Remembers what the viewer holds, so that the next question with the same text skips
            // the layout. Code that fills the viewer elsewhere would have to keep this in step.
            passageLaidOut = q.caseText;
        }
        // A reused passage may still be scrolled to where the student left it.
        caseViewer->verticalScrollBar()->setValue(0);
    }
    question->showRichText(q.statement, q.pictures);
    // Bounded both by the question's own number of options and by the four boxes on show.
    for (int i = 0; i < q.optionCount && i < 4; ++i)
        options[i]->setHtml(q.options[i]);
    focusSink();
}

// Unlike closeCase, this neither brings the sheet back nor emits caseClosed. The viewer keeps its
// text, so the same passage can be shown again without a new layout.
void ExamBoard::clearPassage()
{
    passageNote->hide();
    caseViewer->hide();
    sheetButton->hide();
}

void ExamBoard::beginLoad(QChar letter)
{
    // Lowered before anything is emptied, and raised by finishLoad as its last step, so code that
    // checks it does not take a half-filled board for a finished question.
    Variables::QuestionReady = 0;
    for (ClickLabel* l : letters)
        l->setEnabled(true);
    markLetter(letter);
    // Nothing of the position before stays on screen while this one loads, nor when its load fails,
    // but for its passage: a next question of the same passage shows it again as it is, and any
    // other takes it away (clearPassage; the screens call it when a load fails).
    question->clear();
    clearOptions();
}

void ExamBoard::finishLoad(const exam::ShownQuestion& q)
{
    if (q.hasCase) {
        Variables::SheetMode = 0;
    } else {
        // showQuestion hides the sheet for a passage but does not show it for a plain question, so
        // after a question with a passage the sheet has to be brought back here.
        sheetPanel->show();
        Variables::SheetMode = 1;
    }
    showQuestion(q);
    Variables::QuestionReady = 1;
}
