#pragma once

#include <QList>
#include <QString>
#include <functional>

class AnsweringScreen;
class ReviewScreen;
class SubjectExamScreen;

// Drives a subject exam the way a student does: through the chooser's buttons, the sheet's numbers
// and the option letters.
namespace exam_driver {

// Clicks the chooser's button for `subjectCode`; the exam screen is drawn and shown.
SubjectExamScreen* start(int subjectCode);
// As start, drawing again (leaving the exam drawn before) until `wanted` holds for the drawn question
// ids, for tests that need a kind of question a random draw may leave out. Gives up after ten draws.
SubjectExamScreen* startWith(int subjectCode, const std::function<bool(const QList<int>&)>& wanted);
// Shows position p by clicking its number on the sheet.
void show(int position);
// Shows position p and clicks the letter (A..D).
void answer(int position, QChar letter);
// The letter of the slot holding the correct option of position p (the position must be shown once).
QChar correctLetter(int position);
// A letter of a wrong option of position p (shown once).
QChar wrongLetter(int position);
// The question id of every work row, in position order.
QList<int> drawnQuestions();
int rowCount(const QString& table);
// Leaves the exam through the menu button, answering yes.
void leave();
// The grade button of `exam`, and "Calificar ahora" when its summary comes up (positions unanswered
// or marked).
void gradeNow(AnsweringScreen* exam);
// As gradeNow, returning the text of the notice the grading raises (accepted at once).
QString gradeNowAndReadNotice(AnsweringScreen* exam);
// A subject exam of `subjectCode` with its first ten positions shown and answered, position 1 rightly
// and the nine others wrongly, graded, and its review opened from the result: the review on screen,
// or null (the test has failed) when a screen did not come.
ReviewScreen* openReviewOfTen(int subjectCode);

// What happened when the clock of `exam` ran out while its exit question was up: the menu button is
// pressed, and while the question waits `advanceClock` moves the exam clock past the limit and the
// clock ticks. A notice the grading raises is accepted and its text kept.
struct ClockOutUnderQuestion {
    bool questionUp = false; // the exit question came up
    bool questionOutlivedTheClock = true; // it was still up after the tick
    bool questionOverNotice = false; // it was up when the grading's notice came
    QString notice; // the grading's notice, if any
};
ClockOutUnderQuestion runClockOutUnderExitQuestion(
    AnsweringScreen* exam, const std::function<void()>& advanceClock, bool expectNotice);

}
