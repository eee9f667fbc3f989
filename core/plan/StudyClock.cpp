/*
 * Answers with the computer's date unless a replacement function is held in the one shared static
 * below.
 */
#include "StudyClock.h"

namespace study_clock {

namespace {
    std::function<QDate()>& source()
    {
        static std::function<QDate()> s;
        return s;
    }
}

QDate today() { return source() ? source()() : QDate::currentDate(); }

void replace(std::function<QDate()> s) { source() = std::move(s); }

void restore() { source() = nullptr; }

}
