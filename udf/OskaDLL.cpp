// External SQL functions of the main database.
//
//   NALEAT2(n)  a pseudo-random integer 1..n; the engine evaluates it once per row in
//               "ORDER BY NALEAT2(1000)" to shuffle the candidate questions.
//   ABSOLUTO(n) the absolute value of n in 32-bit two's complement.
//
// Both receive their argument by reference and return by value. The generator state is private to
// the module and starts at 0 whenever the module is loaded; it is never seeded from anything else.

#include <cstdint>
#include <mutex>

#define OSKA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::uint32_t seed = 0;
std::mutex seedMutex;

}

OSKA_EXPORT std::int32_t NALEAT2(const std::int32_t* n)
{
    std::uint32_t next;
    {
        std::lock_guard lock(seedMutex);
        seed = seed * 134775813u + 1u;
        next = seed;
    }
    const std::uint64_t bound = static_cast<std::uint32_t>(n ? *n : 0);
    const auto r = static_cast<std::uint32_t>((bound * next) >> 32);
    return static_cast<std::int32_t>(r + 1u);
}

OSKA_EXPORT std::int32_t ABSOLUTO(const std::int32_t* n)
{
    const std::int32_t v = n ? *n : 0;
    if (v >= 0)
        return v;
    // Two's complement negation: -2147483648 stays as it is.
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
}
