#pragma once

#include <cstdint>
#include <random>

// The program's own pseudo-random generator (independent of NALEAT2 inside the database): seeded from
// the clock when an exam starts; tests seed it with a fixed value.
class ExamRandom {
public:
    ExamRandom();
    void seedFromClock();
    void seed(std::uint32_t value);
    // A whole number in [low, highExclusive).
    int range(int low, int highExclusive);

    static ExamRandom& shared();
    // When set, seedFromClock() uses this seed instead (tests).
    static void fixSeed(std::uint32_t value);

private:
    std::mt19937 engine;
};
