/*
 * Converts the playtime record to JSON and back, and to a line of text for reading. Loading is all
 * or nothing: one field of the wrong kind or range refuses the whole record, while absent fields
 * keep their defaults.
 */
#include "services/records/PlaytimeData.h"

#include "engine/Log.h"

#include <cmath>

namespace Brimlet
{
std::string PlaytimeData::ToString() const
{
    return engine::Format("rewards={0}, inters={1}, prevValue={2}, tut={3}, installDate = {4}",
                          rewardsCounter, intersCounter, prevSessionsPlaytime,
                          tutorialComplete ? "True" : "False", installDate.ToString());
}

RecordJson PlaytimeData::ToJson() const
{
    // These keys must match those in FromJson. A key renamed on one side only would count as
    // missing there and its value would be lost without an error.
    return {{"rewardsCounter", rewardsCounter},
            {"intersCounter", intersCounter},
            {"prevSessionsPlaytime", prevSessionsPlaytime},
            {"tutorialComplete", tutorialComplete},
            {"installDate", installDate.ToString()}};
}

std::optional<PlaytimeData> PlaytimeData::FromJson(const RecordJson& j)
{
    if (!j.is_object()) return std::nullopt;
    PlaytimeData d;
    for (const char* counter : {"rewardsCounter", "intersCounter"})
        if (j.contains(counter))
        {
            // Read as long long because the range has to be checked before narrowing to int:
            // 3000000000 is refused here instead of wrapping. A fraction such as 3.0 is refused
            // too.
            const RecordJson& v = j[counter];
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > INT32_MAX)
                return std::nullopt;
        }
    d.rewardsCounter = j.value("rewardsCounter", 0);
    d.intersCounter = j.value("intersCounter", 0);
    if (j.contains("prevSessionsPlaytime"))
    {
        if (!j["prevSessionsPlaytime"].is_number()) return std::nullopt;
        // Whole numbers are accepted as well, so a stored 42 loads as 42.0.
        d.prevSessionsPlaytime = j["prevSessionsPlaytime"].get<double>();
        if (!std::isfinite(d.prevSessionsPlaytime) || d.prevSessionsPlaytime < 0) return std::nullopt;
    }
    if (j.contains("tutorialComplete"))
    {
        if (!j["tutorialComplete"].is_boolean()) return std::nullopt;
        d.tutorialComplete = j["tutorialComplete"].get<bool>();
    }
    if (j.contains("installDate"))
    {
        if (!j["installDate"].is_string()) return std::nullopt;
        auto date = engine::DateTime::Parse(j["installDate"].get<std::string>());
        // ToJson writes the date with DateTime::ToString, so Parse has to keep accepting that
        // format or stored records will be refused.
        if (!date) return std::nullopt;
        d.installDate = *date;
    }
    return d;
}
} // namespace Brimlet
