/*
 * Converts between calendar dates, counts of 100-nanosecond ticks since 0001-01-01, system clock
 * time points and the round-trip text. Dates pass through a day count relative to 1970, which
 * EpochDays shifts to the tick origin. Parse hands its numbers to FromParts, which checks the
 * calendar fields and passes the ticks to FromTicks for the range and offset checks. Ticks hold
 * the date's own clock reading, so a local time is stored with its offset already added.
 */
#include "engine/storage/DateTime.h"

#include <cstdio>
#include <ctime>

namespace engine
{
namespace
{
// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy =
        (153u * static_cast<unsigned>(m > 2 ? m - 3 : m + 9) + 2u) / 5u + static_cast<unsigned>(d) - 1u;
    const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil
{
    int year, month, day;
};

constexpr Civil CivilFromDays(std::int64_t z)
{
    // Runs DaysFromCivil backwards. Day 0 becomes 719468, which gives era 4, doe 135080, yoe 369,
    // doy 306 and mp 10, hence day 1 of month 1; the year 1969 is raised by one for January,
    // giving 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460u + doe / 36524u - doe / 146096u) / 365u;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365u * yoe + yoe / 4u - yoe / 100u);
    const unsigned mp = (5u * doy + 2u) / 153u;
    const unsigned d = doy - (153u * mp + 2u) / 5u + 1u;
    const unsigned m = mp < 10u ? mp + 3u : mp - 9u;
    return {static_cast<int>(y + (m <= 2u ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr std::int64_t EpochDays = DaysFromCivil(1, 1, 1); // 0001-01-01 relative to 1970-01-01
// Checks the day arithmetic at compile time; every tick conversion here depends on this offset.
static_assert(EpochDays == -719162);

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; FromParts tests it before calling.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

constexpr int MaxOffsetMinutes = 14 * 60;

bool Digits(std::string_view s, std::size_t pos, std::size_t n, int& out)
{
    // The bounds are checked here, so callers may ask beyond the end of the text. On failure out
    // is left unchanged, and signs or spaces count as failure.
    if (pos + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

Civil CivilOf(std::int64_t ticks)
{
    // Ticks are not negative, so the division rounds down to the start of the day.
    return CivilFromDays(ticks / DateTime::TicksPerDay + EpochDays);
}
} // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind, int offsetMinutes)
{
    // The order matters: the month is known to be valid before DaysInMonth uses it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return {};
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return {};
    if (fractionTicks < 0 || fractionTicks >= TicksPerSecond) return {};
    const std::int64_t days = DaysFromCivil(year, month, day) - EpochDays;
    const std::int64_t ticks =
        days * TicksPerDay +
        (std::int64_t(hour) * 3600 + std::int64_t(minute) * 60 + second) * TicksPerSecond + fractionTicks;
    return FromTicks(ticks, kind, offsetMinutes);
}

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind, int offsetMinutes)
{
    if (ticks < 0 || ticks > MaxTicks) return {};
    // Dropping the offset for other kinds lets UtcTicks subtract it without looking at the kind,
    // and means that a stray offset there is not an error.
    if (kind != DateTimeKind::Local) offsetMinutes = 0;
    if (offsetMinutes < -MaxOffsetMinutes || offsetMinutes > MaxOffsetMinutes) return {};
    return DateTime(ticks, kind, offsetMinutes);
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point tp)
{
    // Floor rounds times before 1970 to the earlier tick too, where a plain cast would round them
    // toward 1970.
    const auto unixTicks = std::chrono::floor<Ticks>(tp.time_since_epoch()).count();
    // EpochDays is negative, so this adds 719162 days. Results outside the supported years are
    // clamped, as this function has no way to report failure.
    std::int64_t ticks = unixTicks - EpochDays * TicksPerDay;
    if (ticks < 0) ticks = 0;
    if (ticks > MaxTicks) ticks = MaxTicks;
    return DateTime(ticks, DateTimeKind::Utc, 0);
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const
{
    const std::int64_t unixTicks = UtcTicks() + EpochDays * TicksPerDay;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(unixTicks)));
}

DateTime DateTime::UtcNow()
{
    return FromTimePoint(std::chrono::system_clock::now());
}

DateTime DateTime::Now()
{
    const auto now = std::chrono::system_clock::now();
    // Both the UTC ticks and the offset come from the same reading of the clock, so they cannot
    // fall on different sides of an offset change.
    const DateTime utc = FromTimePoint(now);
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    long offsetSeconds = 0;
    if (localtime_r(&t, &local) != nullptr) offsetSeconds = local.tm_gmtoff;
    // Only whole minutes are kept. The same rounded value is added to the ticks and stored, so
    // UtcTicks gives back exactly the UTC reading.
    int offsetMinutes = static_cast<int>(offsetSeconds / 60);
    if (offsetMinutes < -MaxOffsetMinutes || offsetMinutes > MaxOffsetMinutes) offsetMinutes = 0;
    std::int64_t ticks = utc._ticks + std::int64_t(offsetMinutes) * 60 * TicksPerSecond;
    // At the very ends of the range the shifted time may not fit, and the UTC date is returned
    // instead.
    if (ticks < 0 || ticks > MaxTicks) return utc;
    return DateTime(ticks, DateTimeKind::Local, offsetMinutes);
}

int DateTime::Year() const
{
    return CivilOf(_ticks).year;
}
int DateTime::Month() const
{
    return CivilOf(_ticks).month;
}
int DateTime::Day() const
{
    return CivilOf(_ticks).day;
}

std::string DateTime::ToString() const
{
    const Civil c = CivilOf(_ticks);
    char buf[48];
    // The fraction is padded to seven digits, so 5 ticks print as ".0000005" and not as half a
    // second.
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", c.year, c.month, c.day,
                          Hour(), Minute(), Second(), static_cast<long long>(FractionTicks()));
    std::string s(buf, static_cast<std::size_t>(n));
    if (_kind == DateTimeKind::Utc)
        s += 'Z';
    else if (_kind == DateTimeKind::Local)
    {
        // The sign is printed separately because the hours alone can lose it: -30 / 60 is 0, yet
        // the text must be "-00:30".
        const int off = _offsetMinutes < 0 ? -_offsetMinutes : _offsetMinutes;
        n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", _offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

std::optional<DateTime> DateTime::Parse(std::string_view s)
{
    int year, month, day, hour, minute, second;
    // The length test comes before the first direct index; the separators up to position 16 then
    // lie within the text.
    if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day) || s[10] != 'T' || !Digits(s, 11, 2, hour) || s[13] != ':' ||
        !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second))
        return {};
    std::size_t pos = 19;
    std::int64_t fraction = 0;
    if (pos < s.size() && s[pos] == '.')
    {
        ++pos;
        int count = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
        {
            if (++count > 7) return {};
            fraction = fraction * 10 + (s[pos] - '0');
            ++pos;
        }
        if (count == 0) return {};
        // Scales the digits read to ticks: ".5" reads as 5 with a count of 1, and six more zeros
        // make 5000000 ticks, half a second.
        for (; count < 7; ++count)
            fraction *= 10;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (pos < s.size())
    {
        if (s[pos] == 'Z')
        {
            kind = DateTimeKind::Utc;
            ++pos;
        }
        else if (s[pos] == '+' || s[pos] == '-')
        {
            const bool negative = s[pos] == '-';
            int oh, om;
            // The length is tested before the colon is read, so a cut-off suffix such as "+01" is
            // refused.
            if (!Digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
                !Digits(s, pos + 4, 2, om) || om > 59)
                return {};
            // "+01:30" gives 90 and "-01:30" gives -90; the 14-hour limit is left to FromTicks.
            offset = (oh * 60 + om) * (negative ? -1 : 1);
            kind = DateTimeKind::Local;
            pos += 6;
        }
        else
            return {};
    }
    // Text left over after the suffix makes the whole input invalid.
    if (pos != s.size()) return {};
    return FromParts(year, month, day, hour, minute, second, fraction, kind, offset);
}

} // namespace engine
