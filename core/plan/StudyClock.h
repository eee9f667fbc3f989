#pragma once

#include <QDate>
#include <functional>

// The day the study plan, the review boxes and the calendar count from: the computer's date, or
// whatever a test puts in its place to step through days.
namespace study_clock {

QDate today();
// Replaces the computer's date until restore(); `source` is asked each time.
void replace(std::function<QDate()> source);
void restore();

}
