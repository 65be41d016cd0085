#pragma once
// The day and advert counters live in the save file under bare keys, written the moment they change.
// Every read and write goes through here so that a save file that cannot be parsed is recovered the
// way the save store does it (one ".broken" backup per run, a fresh document) and reads as absent: a
// damaged file never stops the launch.
#include "engine/storage/DateTime.h"
#include "engine/storage/Value.h"

#include <optional>
#include <string>

namespace services::counters
{
struct CounterSave
{
    // Nullopt when absent, of another type, or unreadable.
    static std::optional<engine::Value> Get(const std::string& key);
    static int GetInt(const std::string& key, int absent);
    static double GetFloat(const std::string& key, double absent);
    static std::optional<engine::DateTime> GetDate(const std::string& key);
    // Written to the file at once. A file that cannot be written keeps the value in memory for the
    // next write of anyone; it is logged, never thrown.
    static void Set(const std::string& key, engine::Value value);
};
} // namespace services::counters
