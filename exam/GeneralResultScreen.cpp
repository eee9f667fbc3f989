/*
 * Shows the result of a general exam: four cards for the whole exam and one row of four figures
 * for each subject. The constructor builds the labels once, and fill copies the texts from
 * Variables into them whenever the screen is shown or brought forward. It calculates nothing, so
 * the figures must be in Variables before the screen appears. The table subjectRows ties each row
 * on screen to its block and its field numbers.
 */
#include "GeneralResultScreen.h"

#include "ExamChooserScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/GeneralDraw.h"
#include "shell/MainMenuScreen.h"
#include "widgets/Accessibility.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QFrame>
#include <QLabel>

namespace {

// The subject rows from top to bottom: the block whose figures they show, their heading and the number
// of their first field. Questions 76 to 100 are shown above questions 51 to 75.
struct SubjectRow {
    // Index into Variables::SubjectResult, which is in block order and not in screen order.
    int block;
    const char* heading;
    // Counted from 1. The row takes this field and the three after it.
    int firstField;
};
// firstField is block * 4 + 1, so block 3 starts at 13. Together the rows cover fields 1 to 16
// without gaps or overlaps, which subjectFields relies on. Swapping two rows moves them on screen
// but leaves their field numbers alone.
constexpr SubjectRow subjectRows[] = {
    { 0, "PENSAMIENTO ANALÍTICO", 1 },
    { 1, "PENSAMIENTO MATEMÁTICO", 5 },
    { 3, "CCE: ESTRUCTURA DE LA LENGUA", 13 },
    { 2, "CCE: COMPRENSIÓN LECTORA", 9 },
};

// The columns start at 296, 416, 536 and 656. With a width of 112 that leaves gaps of 8, and the
// last column ends at 768, inside the row band that ends at 776.
constexpr int columnX(int column) { return 296 + column * 120; }
constexpr int columnWidth = 112;
const QColor ink { 40, 40, 46 };

}

GeneralResultScreen::GeneralResultScreen()
    : Screen(QStringLiteral("TForm9"))
{
    setBandTitle(QStringLiteral("RESULTADOS"));
    auto* heading = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("EXAMEN GENERAL"), QRect(24, 52, 620, 30), 17, true, look::white);
    heading->setAccessibleName(QStringLiteral("Resultados del examen general"));
    timeOverNote = makeLabel(QStringLiteral("lblTiempo"), QStringLiteral("Se acabó el tiempo"), QRect(420, 52, 356, 30),
        19, true, look::white);
    timeOverNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeOverNote->hide();

    static const char* captions[] = { "ACIERTOS", "ERRORES", "SIN CONTESTAR", "CALIFICACIÓN" };
    for (int c = 0; c < 4; ++c) {
        auto* caption = makeLabel(QStringLiteral("Label%1").arg(8 + c), QString::fromUtf8(captions[c]),
            QRect(columnX(c) - 4, 110, columnWidth + 8, 26), 14, true, look::maroon);
        caption->setAlignment(Qt::AlignCenter);
    }

    // The whole exam, in cards as on the subject result.
    std::array<QLabel**, 4> values { &correctCount, &wrongCount, &unansweredCount, &gradeValue };
    // values holds the addresses of the label members, so the assignment through *values[c] sets
    // correctCount and the others. The grade, at index 3, gets the dark card and white text.
    for (int c = 0; c < 4; ++c) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("resultCard%1").arg(c + 1));
        card->setGeometry(columnX(c), 142, columnWidth, 92);
        card->setStyleSheet(c == 3
                ? QStringLiteral("QFrame { background: rgb(122,28,42); border-radius: 10px; }")
                : QStringLiteral(
                    "QFrame { background: white; border: 1px solid rgb(220,222,228); border-radius: 10px; }"));
        *values[c] = makeLabel(QStringLiteral("Label%1").arg(4 + c), {}, QRect(columnX(c), 142, columnWidth, 92),
            c == 3 ? 34 : 40, true, c == 3 ? look::white : ink);
        (*values[c])->setAlignment(Qt::AlignCenter);
        // The description below outlives this loop and the values array, so the lambda captures
        // copies of the label pointer and the caption. It reads the text when asked, and so
        // follows what fill sets later.
        QLabel* value = *values[c];
        const QString caption = QString::fromUtf8(captions[c]);
        readers::describe(value,
            { QAccessible::StaticText, [caption, value] { return caption + QStringLiteral(": ") + value->text(); } });
    }
    // Rows start at 254, 314, 374 and 434. The last one ends at 486, just above the pace note at
    // 488.
    for (int r = 0; r < 4; ++r) {
        const int y = 254 + r * 60;
        auto* band = new QFrame(this);
        band->setObjectName(QStringLiteral("subjectRow%1").arg(r + 1));
        band->setGeometry(24, y, 752, 52);
        band->setStyleSheet(
            QStringLiteral("QFrame { background: white; border: 1px solid rgb(220,222,228); border-radius: 8px; }"));
        makeLabel(QStringLiteral("Label%1").arg(12 + r), QString::fromUtf8(subjectRows[r].heading),
            QRect(40, y, 252, 52), 14, true, look::maroon)
            ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (int c = 0; c < 4; ++c) {
            // The number names the label and, less 1, is its index: the third row's last column is
            // 13 + 3 = 16, stored at index 15.
            const int number = subjectRows[r].firstField + c;
            QLabel* field = makeLabel(QStringLiteral("JvStaticText%1").arg(number), QStringLiteral("10.00"),
                QRect(columnX(c), y, columnWidth, 52), 20, true, c == 3 ? look::maroon : ink);
            field->setAlignment(Qt::AlignCenter);
            // A reader hears which subject and figure a number is: "Pensamiento Analítico, ACIERTOS: 12".
            const QString what = QStringLiteral("%1, %2: ")
                                     .arg(QString::fromUtf8(subjectRows[r].heading), QString::fromUtf8(captions[c]));
            readers::describe(field, { QAccessible::StaticText, [what, field] { return what + field->text(); } });
            subjectFields[static_cast<std::size_t>(number - 1)] = field;
        }
    }

    paceNote = makeLabel(QStringLiteral("lblRitmo"), {}, QRect(24, 488, 752, 22), 13);
    paceNote->setAlignment(Qt::AlignCenter);
    menuButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("MENÚ"), this);
    menuButton->setGeometry(320, 512, 160, 44);
    menuButton->setToolTip(QStringLiteral("Volver a los exámenes"));
    connectGuarded(menuButton, &GraphicButton::clicked, this, &GeneralResultScreen::back);
}

// Takes a row as seen on screen, 0 to 3 from the top, and not a block number. Row 2 gives fields
// 13 to 16, at indices 12 to 15. The row isn't checked, so it must be in range.
std::array<QLabel*, 4> GeneralResultScreen::subjectRow(int row) const
{
    std::array<QLabel*, 4> fields {};
    for (int c = 0; c < 4; ++c)
        fields[static_cast<std::size_t>(c)]
            = subjectFields[static_cast<std::size_t>(subjectRows[row].firstField - 1 + c)];
    return fields;
}

void GeneralResultScreen::onShow() { fill(); }

// A result already on screen shows the exam just graded too.
void GeneralResultScreen::onBringForward() { fill(); }

// Safe to repeat, as it only overwrites label texts and the visibility of the time note.
void GeneralResultScreen::fill()
{
    correctCount->setText(Variables::ResultCorrect);
    wrongCount->setText(Variables::ResultWrong);
    unansweredCount->setText(Variables::ResultUnanswered);
    gradeValue->setText(Variables::ResultGrade);
    paceNote->setText(Variables::ResultPace);
    timeOverNote->setVisible(Variables::ResultTimeOver);
    // Without a graded exam the subject rows keep the text they have; the cards above have already
    // been updated.
    if (Variables::ExamGraded != 1)
        return;
    for (int r = 0; r < 4; ++r) {
        // Looked up by block and not by r: the third row on screen, r = 2, reads SubjectResult[3].
        const QStringList& texts = Variables::SubjectResult[static_cast<std::size_t>(subjectRows[r].block)];
        const std::array<QLabel*, 4> fields = subjectRow(r);
        // value gives an empty string if the list is too short, so a missing figure leaves the
        // field blank instead of failing.
        for (int c = 0; c < 4; ++c)
            fields[static_cast<std::size_t>(c)]->setText(texts.value(c) + QLatin1Char(' '));
    }
}

void GeneralResultScreen::back()
{
    // Closing brings up the main menu through onClose, so the chooser is shown afterwards to end
    // up in front.
    closeScreen();
    screens().examChooser->showScreen();
}

// Applies however the screen is closed, so the user lands on the main menu even without pressing
// the button.
void GeneralResultScreen::onClose() { screens().mainMenu->showScreen(); }
