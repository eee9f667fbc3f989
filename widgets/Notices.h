#pragma once

#include <QString>

// The two ways a screen talks to the student: a notice to accept, and a yes/no question.
namespace guidance {

// NoticeText := text; shows the notice box and waits until it is accepted.
void notice(const QString& text);
// ConfirmText := question; shows the confirmation box, waits, and answers ConfirmAnswer == 1.
bool confirm(const QString& question);
// Takes the confirmation box down if it is up, unanswered: its caller's wait ends with the answer no
// (ConfirmAnswer 0, as after every way out of the box but "Sí"); the caller must tell for itself that
// the question was withdrawn.
void withdrawConfirm();

// What the student is told when the main database is not in the program folder.
QString missingDatabaseNotice();

}
