/*
 * Reads the local offset from UTC and draws uniform random numbers from the generator's state.
 */
#include "engine/Clock.h"

#include <ctime>

namespace engine
{
std::chrono::minutes SystemClock::UtcOffset() const
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::minutes(local.tm_gmtoff / 60);
}

float Random::Range(float min, float max)
{
    if (!(max > min))
        return min;
    // closed interval: draw from the 24-bit grid including both ends
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    return min + (max - min) * (float(d(_gen)) / float(1u << 24));
}

int Random::Range(int min, int max)
{
    if (max <= min)
        return min;
    // The distribution includes both its ends, hence max - 1: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(_gen);
}
} // namespace engine
