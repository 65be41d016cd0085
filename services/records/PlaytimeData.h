#pragma once
// The playtime record: earlier runs' playtime, the install date, the tutorial flag and advert counts.
#include "engine/storage/DateTime.h"
#include "services/records/StoredRecord.h"

#include <optional>
#include <string>

namespace Brimlet
{
struct PlaytimeData
{
    int rewardsCounter = 0;
    int intersCounter = 0;
    double prevSessionsPlaytime = 0;
    bool tutorialComplete = false;
    engine::DateTime installDate; // UTC

    PlaytimeData() = default;
    // A new record made now: the install date is the current UTC time.
    explicit PlaytimeData(engine::DateTime utcNow) : installDate(utcNow) {}
    PlaytimeData(const PlaytimeData&) = default;
    PlaytimeData& operator=(const PlaytimeData&) = default;

    std::string ToString() const;
    RecordJson ToJson() const;
    // Nullopt when a field has the wrong type or the date cannot be read; missing fields keep defaults.
    static std::optional<PlaytimeData> FromJson(const RecordJson& j);
};
} // namespace Brimlet
