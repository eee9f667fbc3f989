#pragma once

#include <QList>
#include <QString>

class GeneralExamScreen;

// Drives a general exam the way a student does: the chooser's general-exam button, the sheet's
// numbers and the option letters.
namespace general_driver {

// Clicks the chooser's general-exam button; the exam is composed and shown.
GeneralExamScreen* start();
// Shows question n by clicking its number on the sheet (closing a passage first).
void show(int question);
// Shows question n and clicks the letter (A..D).
void answer(int question, QChar letter);
// Shows question n and answers it rightly or wrongly.
void answerRight(int question);
void answerWrong(int question);
// Answers questions first..last, the first `right` of them rightly and the rest wrongly.
void answerRange(int first, int last, int right);
// Leaves the exam through the menu button, answering yes.
void leave();

}
