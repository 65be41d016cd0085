#pragma once
// engine::DateTime: a calendar date and time with 100-nanosecond ticks, its kind (UTC, local
// with an offset, or unspecified) and the round-trip "o" text the save file stores dates in:
//   2026-12-27T15:56:29.0000000Z        (Utc)
//   2026-12-27T16:56:29.0000000+01:00   (Local, the offset it had)
//   2026-12-27T15:56:29.0000000         (Unspecified)
// The range is 0001-01-01T00:00:00 to 9999-12-31T23:59:59.9999999.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

enum class DateTimeKind
{
    Unspecified,
    Utc,
    Local
};

class DateTime
{
public:
    // 100-nanosecond ticks, the unit of the "o" fraction.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999; // 9999-12-31T23:59:59.9999999

    // 0001-01-01T00:00:00, unspecified: the minimal date.
    DateTime() = default;

    // Nullopt for a date or time out of range (month 13, 30 February, hour 24, offset beyond
    // ±14:00, ...). The offset counts only for Local.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, std::int64_t fractionTicks = 0,
                                             DateTimeKind kind = DateTimeKind::Unspecified,
                                             int offsetMinutes = 0);
    // Wall-clock ticks since 0001-01-01 in the date's own clock; nullopt when out of range.
    static std::optional<DateTime>
    FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified, int offsetMinutes = 0);
    // A point in time as a UTC date.
    static DateTime FromTimePoint(std::chrono::system_clock::time_point tp);
    static DateTime UtcNow();
    // The local date and time with the machine's current UTC offset.
    static DateTime Now();

    // Parses the round-trip form: yyyy-MM-ddTHH:mm:ss, then optionally a fraction of 1 to 7
    // digits, then "Z", "+hh:mm", "-hh:mm" or nothing. Nullopt for anything else.
    static std::optional<DateTime> Parse(std::string_view text);
    // The "o" text (always seven fraction digits).
    std::string ToString() const;

    std::int64_t GetTicks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    int OffsetMinutes() const { return _offsetMinutes; }
    // Ticks of the same instant on the UTC clock (Unspecified is taken as UTC).
    std::int64_t UtcTicks() const { return _ticks - std::int64_t(_offsetMinutes) * 60 * TicksPerSecond; }
    std::chrono::system_clock::time_point ToTimePoint() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return int(_ticks / (3600 * TicksPerSecond) % 24); }
    int Minute() const { return int(_ticks / (60 * TicksPerSecond) % 60); }
    int Second() const { return int(_ticks / TicksPerSecond % 60); }
    std::int64_t FractionTicks() const { return _ticks % TicksPerSecond; }

    // Same clock reading, kind and offset.
    friend bool operator==(const DateTime&, const DateTime&) = default;
    // Time between two instants (on the UTC clock).
    friend Ticks operator-(const DateTime& a, const DateTime& b)
    {
        return Ticks(a.UtcTicks() - b.UtcTicks());
    }

private:
    DateTime(std::int64_t ticks, DateTimeKind kind, int offsetMinutes)
        : _ticks(ticks), _kind(kind), _offsetMinutes(offsetMinutes)
    {
    }

    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
    int _offsetMinutes = 0;
};

} // namespace engine
