#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// The exam clocks count down from the time since boot, suspends included, through a source that tests
// replace to move time on without waiting.
namespace exam_clock {

// Milliseconds from an arbitrary start, never going back: the source's, else bootTimeMs().
std::int64_t nowMs();
void setSource(std::function<std::int64_t()> source); // nullptr: the time since boot again
// Milliseconds since the computer started, the time it slept included (CLOCK_BOOTTIME).
std::int64_t bootTimeMs();

// Whole seconds left of `limitSeconds` after `elapsedMs` (the division truncates).
int remainingSeconds(int limitSeconds, std::int64_t elapsedMs);
// "hh:mm:ss"; a negative time shows as "00:00:00".
QString text(int remainingSeconds);

}
