#pragma once
// Injectable wall clock and random source, so tests are deterministic.
#include <chrono>
#include <cstdint>
#include <random>

namespace engine
{
class IClock
{
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~IClock() = default;
    virtual TimePoint UtcNow() const = 0;
    // Offset of local time from UTC.
    virtual std::chrono::minutes UtcOffset() const = 0;
    TimePoint LocalNow() const { return UtcNow() + UtcOffset(); }
};

class SystemClock : public IClock
{
public:
    TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
    std::chrono::minutes UtcOffset() const override;
};

class FakeClock : public IClock
{
public:
    explicit FakeClock(TimePoint start = TimePoint(std::chrono::seconds(1798761600)), // 2027-01-01T00:00Z
                       std::chrono::minutes offset = std::chrono::minutes(0))
        : _now(start), _offset(offset)
    {
    }
    TimePoint UtcNow() const override { return _now; }
    std::chrono::minutes UtcOffset() const override { return _offset; }
    void Advance(std::chrono::system_clock::duration d) { _now += d; }
    void Set(TimePoint t) { _now = t; }
    void SetOffset(std::chrono::minutes m) { _offset = m; }

private:
    TimePoint _now;
    std::chrono::minutes _offset;
};

class Random
{
public:
    explicit Random(std::uint32_t seed = 5489u) : _gen(seed) {}
    void Seed(std::uint32_t seed) { _gen.seed(seed); }
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    // Uniform in [0, 1].
    float Value() { return Range(0.f, 1.f); }

private:
    std::mt19937 _gen;
};
} // namespace engine
