/*
 * Converts dates to save text and back, and reads the current time from the engine clock. TryParse
 * hands the text to the engine's strict parser first; if that refuses it, ParseLenient rebuilds it
 * field by field in the strict layout and gives it to the same parser, so the looser path never
 * builds a date itself.
 */
#include "framework/save/SavedDateTime.h"

#include "engine/Log.h"

#include <cctype>
#include <optional>

namespace Tavrin::Gameplay::SaveLoad
{
namespace
{
// Reads a run of 1..maxDigits digits at pos, padded to width with leading zeros.
bool Field(std::string_view s, std::size_t& pos, std::size_t maxDigits, std::size_t width, std::string& out)
{
    std::size_t n = 0;
    while (pos + n < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[pos + n])))
        ++n;
    if (n == 0) return false;
    // A "5" with width 2 becomes "05". Width 0 pads nothing, which leaves a short year short for
    // the caller's size check to reject.
    out.append(width > n ? width - n : 0, '0');
    out.append(s.substr(pos, n));
    pos += n;
    return true;
}

// The second attempt: dates written by hand or by other tools ("2024-5-1 9:30", "2024/05/01",
// "2024-05-01 09:30:00.5Z"), rewritten into the round-trip form and read by the strict parser.
std::optional<engine::DateTime> ParseLenient(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    std::string out;
    std::size_t pos = 0;
    if (!Field(s, pos, 4, 0, out) || out.size() != 4) return {}; // a four-digit year only
    for (int part = 0; part < 2; ++part)
    {
        if (pos >= s.size() || (s[pos] != '-' && s[pos] != '/')) return {};
        ++pos;
        out += '-';
        if (!Field(s, pos, 2, 2, out)) return {};
    }
    // A date alone means midnight: "2024/5/1" is parsed as "2024-05-01T00:00:00".
    if (pos == s.size()) return engine::DateTime::Parse(out + "T00:00:00");
    if (s[pos] != ' ' && s[pos] != 'T') return {};
    ++pos;
    out += 'T';
    if (!Field(s, pos, 2, 2, out) || pos >= s.size() || s[pos] != ':') return {};
    ++pos;
    out += ':';
    if (!Field(s, pos, 2, 2, out)) return {};
    if (pos < s.size() && s[pos] == ':')
    {
        ++pos;
        out += ':';
        if (!Field(s, pos, 2, 2, out)) return {};
    }
    else
        out += ":00";
    // The rest follows the seconds even when those were filled in, so "2024-5-1 9:30Z" becomes
    // "2024-05-01T09:30:00Z".
    out.append(s.substr(pos)); // fraction and zone as the strict form has them
    return engine::DateTime::Parse(out);
}
} // namespace

std::string SavedDateTime::ToSaveString(const engine::DateTime& value)
{
    return value.ToString();
}

bool SavedDateTime::TryParse(const std::string& raw, engine::DateTime& value)
{
    // Reset before any return, so a failed read never leaves the caller's old date in place.
    value = engine::DateTime();
    if (raw.empty()) return false;
    if (auto parsed = engine::DateTime::Parse(raw); parsed || (parsed = ParseLenient(raw)))
    {
        value = *parsed;
        return true;
    }
    engine::Log::Error("Couldn't read the saved date '" + raw + "', falling back to the current time.");
    return false;
}
} // namespace Tavrin::Gameplay::SaveLoad

#include "engine/Engine.h"

namespace Tavrin::Gameplay::SaveLoad
{
engine::DateTime UtcNow()
{
    return engine::DateTime::FromTimePoint(engine::Engine::Current().Clock().UtcNow());
}

engine::DateTime LocalNow()
{
    auto& clock = engine::Engine::Current().Clock();
    int offset = int(clock.UtcOffset().count());
    engine::DateTime utc = engine::DateTime::FromTimePoint(clock.UtcNow());
    // The offset is in minutes, so 120 adds 7200 seconds' worth of ticks; widening to 64 bits
    // first keeps the product from overflowing an int.
    auto local = engine::DateTime::FromTicks(utc.GetTicks() +
                                                 std::int64_t(offset) * 60 * engine::DateTime::TicksPerSecond,
                                             engine::DateTimeKind::Local, offset);
    // If the shifted ticks make no valid date, the UTC value is returned instead.
    return local ? *local : utc;
}
} // namespace Tavrin::Gameplay::SaveLoad
