/*
 * Plays a student in a general exam by clicking the chooser, the sheet's numbers and the option
 * letters. The right and wrong letters come from exam_driver, which reads them from the work row
 * whose id is the question number, so each answer shows its question first.
 */
#include "GeneralDriver.h"

#include "ExamDriver.h"
#include "Gui.h"

#include "app/Screens.h"
#include "core/exam/QuestionLoader.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GeneralExamScreen.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"

#include <QFrame>
#include <QTest>

namespace general_driver {

GeneralExamScreen* start()
{
    screens().examChooser->showScreen();
    QTest::mouseClick(screens().examChooser->generalButton, Qt::LeftButton);
    return screens().generalExam;
}

void show(int question)
{
    ExamBoard* board = screens().generalExam->board;
    if (!board->sheetPanel->isVisible())
        board->closeCase();
    QTest::mouseClick(board->cellLabels[static_cast<std::size_t>(question - 1)], Qt::LeftButton);
}

namespace {

    void clickLetter(int question, QChar letter)
    {
        // Slots outside 0 to 3 have no letter to click; this includes a null letter when no
        // correct option was found.
        const int slot = exam::slotOf(letter);
        if (slot < 0 || slot > 3) {
            qWarning("no option letter for question %d", question);
            return;
        }
        QTest::mouseClick(screens().generalExam->board->letters[static_cast<std::size_t>(slot)], Qt::LeftButton);
    }

}

void answer(int question, QChar letter)
{
    show(question);
    clickLetter(question, letter);
}

// The first view prepares the row, which fixes its letters.
void answerRight(int question)
{
    show(question);
    clickLetter(question, exam_driver::correctLetter(question));
}

void answerWrong(int question)
{
    show(question);
    clickLetter(question, exam_driver::wrongLetter(question));
}

void answerRange(int first, int last, int right)
{
    for (int n = first; n <= last; ++n) {
        // Counts from `first`: for 5 to 10 with `right` 2, questions 5 and 6 are answered rightly,
        // 7 to 10 wrongly.
        if (n - first < right)
            answerRight(n);
        else
            answerWrong(n);
    }
}

void leave()
{
    // Armed before the click, which blocks while the question is open.
    gui::answerNextConfirm(true);
    QTest::mouseClick(screens().generalExam->menuButton, Qt::LeftButton);
}

}
