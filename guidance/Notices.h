#pragma once

#include <QString>

// The two ways a screen talks to the student: a notice to accept, and a yes/no question.
namespace guidance {

// NoticeText := text; shows the notice box and waits until it is accepted.
void notice(const QString& text);
// ConfirmText := question; shows the confirmation box, waits, and answers ConfirmAnswer == 1.
bool confirm(const QString& question);

}
