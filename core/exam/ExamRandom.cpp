/*
 * Wraps a Mersenne Twister engine that is seeded on construction from the clock, or from fixedSeed
 * once that is set.
 */
#include "ExamRandom.h"

#include <chrono>
#include <optional>

namespace {
std::optional<std::uint32_t> fixedSeed;
}

ExamRandom::ExamRandom() { seedFromClock(); }

void ExamRandom::seedFromClock()
{
    if (fixedSeed) {
        engine.seed(*fixedSeed);
        return;
    }
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

void ExamRandom::seed(std::uint32_t value) { engine.seed(value); }

int ExamRandom::range(int low, int highExclusive)
{
    // The distribution includes both ends, hence the minus one: range(1, 10) yields 1 to 9. low
    // must be below highExclusive.
    std::uniform_int_distribution<int> d(low, highExclusive - 1);
    return d(engine);
}

ExamRandom& ExamRandom::shared()
{
    static ExamRandom r;
    return r;
}

void ExamRandom::fixSeed(std::uint32_t value) { fixedSeed = value; }
