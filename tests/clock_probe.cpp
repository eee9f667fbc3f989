// Prints the exam clock's reading and the monotonic clock's, in milliseconds, on one line: the test
// of the clock runs it where the time since boot is far ahead of the monotonic time, as after a
// suspend.

#include "core/exam/ExamClock.h"

#include <cstdio>
#include <time.h>

int main()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    const long long monotonic = static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    std::printf("%lld %lld\n", static_cast<long long>(exam_clock::nowMs()), monotonic);
    return 0;
}
