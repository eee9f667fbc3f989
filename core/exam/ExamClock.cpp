#include "ExamClock.h"

#include <time.h>

namespace exam_clock {

namespace {
    std::function<std::int64_t()>& source()
    {
        static std::function<std::int64_t()> s;
        return s;
    }
}

std::int64_t nowMs()
{
    if (source())
        return source()();
    return bootTimeMs();
}

std::int64_t bootTimeMs()
{
    // The boot time counts on while the computer sleeps, unlike the monotonic clock: an exam left
    // open over a suspend has used that time too, as a wall clock on the wall would say.
    timespec t {};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void setSource(std::function<std::int64_t()> s) { source() = std::move(s); }

int remainingSeconds(int limitSeconds, std::int64_t elapsedMs)
{
    return limitSeconds - static_cast<int>(elapsedMs / 1000);
}

QString text(int remaining)
{
    if (remaining < 0)
        remaining = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(remaining / 3600, 2, 10, QLatin1Char('0'))
        .arg(remaining / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(remaining % 60, 2, 10, QLatin1Char('0'));
}

}
