#include "ExamClock.h"

#include <chrono>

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
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
