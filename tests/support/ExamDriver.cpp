/*
 * Plays a student in a subject exam by clicking the program's own widgets, and looks in the work
 * table ADM_EXAMENESDETALLE for what the screen does not tell: the drawn questions and the correct
 * option of each. A test goes from start through show and answer to gradeNow or leave. A
 * position's letters are settled when it is first shown, so show has to come before correctLetter
 * or wrongLetter. Where a click raises a modal box, the reaction to that box is armed before the
 * click, because the click does not return until the box has closed.
 */
#include "ExamDriver.h"

#include "Gui.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/GradingSummary.h"
#include "core/exam/QuestionLoader.h"
#include "exam/AnsweringScreen.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GradingSummaryBox.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "guidance/ConfirmBox.h"
#include "guidance/NoticeBox.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"

#include <QApplication>
#include <QTest>

namespace exam_driver {

namespace {

    // DEX_ID doubles as the position on the sheet. Callers read the returned set after the
    // connection here has been closed.
    ResultSet row(int position)
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        ResultSet rs = db.query(QStringLiteral("Select * from ADM_EXAMENESDETALLE WHERE DEX_ID = %1").arg(position));
        db.disconnect();
        return rs;
    }

}

SubjectExamScreen* start(int subjectCode)
{
    ExamChooserScreen* chooser = screens().examChooser;
    chooser->showScreen();
    // Any code other than 1251, 1252 and 1253 falls through to the reading button, so a mistyped
    // code opens the reading exam instead of failing.
    GraphicButton* button = subjectCode == 1251 ? chooser->mathematicsButton
        : subjectCode == 1252                   ? chooser->analyticalButton
        : subjectCode == 1253                   ? chooser->languageButton
                                                : chooser->readingButton;
    QTest::mouseClick(button, Qt::LeftButton);
    return screens().subjectExam;
}

SubjectExamScreen* startWith(int subjectCode, const std::function<bool(const QList<int>&)>& wanted)
{
    SubjectExamScreen* exam = start(subjectCode);
    // The first draw is made above, so counting from 1 to 9 allows nine more, ten in all. The
    // tenth is returned without being put to `wanted`; a test that depends on the condition has to
    // check it itself.
    for (int attempt = 1; attempt < 10 && !wanted(drawnQuestions()); ++attempt) {
        leave();
        exam = start(subjectCode);
    }
    return exam;
}

void show(int position)
{
    ClickLabel* number = screens().subjectExam->board->cellLabels[static_cast<std::size_t>(position - 1)];
    // While a passage is displayed the sheet is hidden and its numbers cannot be clicked, so the
    // passage is closed first.
    if (!screens().subjectExam->board->sheetPanel->isVisible())
        screens().subjectExam->board->closeCase();
    QTest::mouseClick(number, Qt::LeftButton);
    // A click that was not taken only warns and does not fail the test; an open modal box is the
    // usual thing to look for, hence its name in the message.
    if (screens().subjectExam->loadedPosition != position)
        qWarning("click on %d not taken: loaded %d, visible %d, modal %s", position,
            screens().subjectExam->loadedPosition, number->isVisible(),
            QApplication::activeModalWidget() ? qPrintable(QApplication::activeModalWidget()->objectName()) : "none");
}

void answer(int position, QChar letter)
{
    show(position);
    // The range check also catches the null letter correctLetter gives when no slot matches. Only
    // the first four slots can be clicked; the row is dumped so the log shows which option ids it
    // held.
    const int slot = exam::slotOf(letter);
    if (slot < 0 || slot > 3) {
        qWarning("no option letter for position %d", position);
        const ResultSet rs = row(position);
        qWarning("row: reactivo %d nopc %d rc %d ids %d %d %d %d %d", rs.integer(0, "DEX_REACTIVO"),
            rs.integer(0, "DEX_NOPC"), rs.integer(0, "DEX_RC"), rs.integer(0, "DEX_OPCA_ID"),
            rs.integer(0, "DEX_OPCB_ID"), rs.integer(0, "DEX_OPCC_ID"), rs.integer(0, "DEX_OPCD_ID"),
            rs.integer(0, "DEX_OPCE_ID"));
        return;
    }
    QTest::mouseClick(screens().subjectExam->board->letters[static_cast<std::size_t>(slot)], Qt::LeftButton);
}

QChar correctLetter(int position)
{
    const ResultSet rs = row(position);
    // DEX_RC holds the id of the correct option, not its place. With DEX_RC 40 and DEX_OPCC_ID 40
    // the answer is C; with no match a null QChar is returned.
    const int correct = rs.integer(0, "DEX_RC");
    for (int s = 0; s < exam::slotCount; ++s)
        if (rs.integer(0, QStringLiteral("DEX_OPC%1_ID").arg(exam::slotLetter(s))) == correct)
            return exam::slotLetter(s);
    return QChar();
}

QChar wrongLetter(int position)
{
    const QChar right = correctLetter(position);
    // A serves as the wrong letter unless it is the right one, and then B does.
    return right == 'A' ? QChar('B') : QChar('A');
}

ReviewScreen* openReviewOfTen(int subjectCode)
{
    start(subjectCode);
    for (int p = 1; p <= 10; ++p) {
        // The letter arguments of answer are evaluated before answer itself shows the position, so
        // this separate call cannot be dropped.
        show(p); // the first view fixes the letters
        answer(p, p == 1 ? correctLetter(p) : wrongLetter(p));
    }
    gradeNow(screens().subjectExam);
    if (!screens().subjectResult->isVisible()) {
        // qFail records the failure but does not leave the function, so the return is needed to
        // keep from clicking a hidden screen.
        QTest::qFail("the result did not come after the grading", __FILE__, __LINE__);
        return nullptr;
    }
    QTest::mouseClick(screens().subjectResult->reviewButton, Qt::LeftButton);
    if (!screens().review->isVisible()) {
        QTest::qFail("the review did not come from the result", __FILE__, __LINE__);
        return nullptr;
    }
    return screens().review;
}

QList<int> drawnQuestions()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    // Ordering by DEX_ID makes index i of the list position i + 1.
    const ResultSet rs = db.query(QStringLiteral("Select DEX_REACTIVO from ADM_EXAMENESDETALLE ORDER BY DEX_ID"));
    db.disconnect();
    QList<int> ids;
    for (int i = 0; i < rs.count(); ++i)
        ids << rs.integer(i, "DEX_REACTIVO");
    return ids;
}

int rowCount(const QString& table)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    // A table name cannot be a bound parameter, so it goes into the statement as written and must
    // be a plain identifier.
    const int n = db.query(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table)).integer(0, "N");
    db.disconnect();
    return n;
}

void leave()
{
    gui::answerNextConfirm(true);
    QTest::mouseClick(screens().subjectExam->menuButton, Qt::LeftButton);
}

ClockOutUnderQuestion runClockOutUnderExitQuestion(
    AnsweringScreen* exam, const std::function<void()>& advanceClock, bool expectNotice)
{
    ClockOutUnderQuestion seen;
    Variables::ConfirmAnswer = 1; // an earlier yes must not answer this question
    // Armed before the question's own watcher runs, since the notice can come up inside tick(),
    // while that watcher's action is still on the stack.
    if (expectNotice)
        gui::whenShown(screens().noticeBox, [&] {
            seen.questionOverNotice = screens().confirmBox->isVisible();
            seen.notice = screens().noticeBox->message->text();
            QTest::mouseClick(screens().noticeBox->acceptButton, Qt::LeftButton);
        });
    gui::whenShown(screens().confirmBox, [&] {
        seen.questionUp = true;
        advanceClock();
        exam->tick(); // the clock reaches zero while the question waits
        seen.questionOutlivedTheClock = screens().confirmBox->isVisible();
        // Were the question still up, the student would now answer yes.
        if (seen.questionOutlivedTheClock)
            QTest::mouseClick(screens().confirmBox->yesButton, Qt::LeftButton);
    });
    // Blocks while the question is up; the watchers above do their work during this click and fill
    // `seen`.
    QTest::mouseClick(exam->menuButton, Qt::LeftButton);
    return seen;
}

}

namespace exam_driver {

namespace {
    void answerSummaryWithGrade(AnsweringScreen* exam)
    {
        // With every position settled no summary comes up. A watcher armed anyway would linger and
        // could press the grade button of a later summary.
        if (exam::GradingSummary::of(exam->answers, exam->flags).complete())
            return;
        GradingSummaryBox* box = screens().gradingSummary;
        gui::whenShown(box, [box] { QTest::mouseClick(box->gradeButton, Qt::LeftButton); });
    }
}

void gradeNow(AnsweringScreen* exam)
{
    answerSummaryWithGrade(exam);
    QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
}

QString gradeNowAndReadNotice(AnsweringScreen* exam)
{
    answerSummaryWithGrade(exam);
    return gui::clickAndReadNotice(exam->gradeButton);
}

}
