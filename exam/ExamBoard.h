#pragma once

#include "core/exam/QuestionLoader.h"
#include "widgets/RichTextBox.h"

#include <QObject>
#include <QRect>
#include <QStringList>
#include <array>
#include <vector>

class ClickLabel;
class GraphicButton;
class QFrame;
class QLabel;
class QLineEdit;
class Screen;

// The answering surface shared by the subject exam, the review and the general exam: the question
// box, the option boxes A to E with their letter badges and clickable letters, the answer sheet of
// numbered cells, the case viewer that takes the sheet's place, and the hidden focus sink.
class ExamBoard : public QObject {
    Q_OBJECT
public:
    enum class Cell { Unanswered, Answered, Current, CurrentAnswered, Right, Wrong };

    struct Layout {
        QString questionBox; // mipregunta2 or mipregunta
        int firstBadge; // Image81 / Image97 / Image201 for A
        int firstLetterLabel; // Label81 / Label201 for A
        int cells; // 25 or 100
        int perRow; // 5 or 13
        int pitch; // distance between cells
        QRect sheet; // the answer sheet and the case viewer
        int questionWidth;
        // Labelled blocks of `perBlock` cells (blocks side by side, perRow cells a row in each), one
        // title each; none when empty.
        QStringList blockTitles = {};
        int perBlock = 0;
    };

    ExamBoard(Screen* screen, const Layout& layout);

    // Cells 1..count shown and enabled, the rest hidden and disabled; all "unanswered".
    void resetSheet(int count);
    // `letter` is the answer an answered cell stands for (what a screen reader says of it).
    void setCell(int position, Cell picture, QChar letter = QChar());
    // A pennant in the cell's top right corner: the question is marked for later. It sits over any
    // picture, so a marked cell still tells answered, unanswered and current apart.
    void setFlag(int position, bool on);
    bool flagShown(int position) const;
    // The letter's badge selected and its box bordered; every other normal (a blank letter: none).
    void markLetter(QChar letter);
    void clearOptions();
    // Shows a loaded question: option visibility by its number of options, the case passage in place
    // of the sheet when it has one, the statement and the options A to D.
    void showQuestion(const exam::ShownQuestion& q);
    void closeCase();
    // Scrolls the passage for Up, Down (a line), PageUp, PageDown (a page), Home and End; false for any
    // other key.
    bool scrollPassage(int key);

    // The two ends of loading a position. Before: the case viewer down, keys held back
    // (QuestionReady 0), letters enabled, the answer `letter` marked (blank: none), options cleared.
    // After: the question shown, the case passage in the sheet's place when it has one (SheetMode 0,
    // else the sheet is up and SheetMode 1), keys accepted again.
    void beginLoad(QChar letter);
    void finishLoad(const exam::ShownQuestion& q);
    // Takes the passage's viewer, its note and the sheet's button away (a load that failed).
    void clearPassage();
    bool caseShown() const;
    // Whether the option of `letter` (A to D) is on screen for the loaded question: a letter whose
    // option is not shown is no answer.
    bool offers(QChar letter) const;
    void focusSink();

    RichTextBox* question;
    std::array<RichTextBox*, exam::slotCount> options {}; // opcia..opcie
    std::array<QLabel*, exam::slotCount> badges {};
    std::array<ClickLabel*, exam::slotCount> letters {};
    QFrame* sheetPanel; // Panel23
    std::vector<QLabel*> cellImages; // Image1..
    std::vector<ClickLabel*> cellLabels; // Label1..
    std::vector<QLabel*> cellFlags; // the pennants of marked cells
    RichTextBox* caseViewer; // visor
    GraphicButton* sheetButton; // gb_pregunta
    QLineEdit* focusField; // auxiliar
    QLabel* sheetLegend; // how to read the sheet, under its cells
    std::vector<QLabel*> blockTitles; // lblBloque1..: the subject over each block of the sheet
    // lblPasaje: over a passage, which question it belongs to and that the arrows wait for its close.
    QLabel* passageNote;
    // The question the next passage shown belongs to, and the exam's count ("Pregunta 53 de 100").
    void setPassageQuestion(int position, int count);

    // The picture each cell shows now (for tests and screenshots).
    Cell cellPicture(int position) const { return cellState[static_cast<std::size_t>(position - 1)]; }
    QChar markedLetter() const { return marked; }
    // What a screen reader says of a cell ("Pregunta 4: contestada B, marcada") and of the question on
    // screen (its position, its cell's state, the statement and every option shown).
    QString cellText(int position) const;
    QString spokenQuestion() const;
    int currentCell() const { return current; }

signals:
    void numberClicked(int position);
    void letterClicked(QChar letter); // a click on the letter's badge or anywhere on its option's box
    void caseClosed();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int optionSlotOf(const QObject* watched) const; // 0..3 for an option box or its viewport, else -1
    void setOptionVisible(int slot, bool visible);
    void describeForReaders();
    Layout layout;
    std::vector<Cell> cellState;
    std::vector<bool> cellDrawn; // whether the cell's label holds its picture yet
    QString passageLaidOut; // the passage the viewer holds, laid out
    std::vector<QChar> cellAnswers;
    int current = 0; // the cell drawn as the current one (0: none)
    QChar marked;
    int pressedOption = -1; // the option box a left button went down on
};
