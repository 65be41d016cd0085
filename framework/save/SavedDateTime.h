#pragma once
// Dates are stored as their round-trip "o" text.
#include "engine/storage/DateTime.h"

#include <string>

namespace Tavrin::Gameplay::SaveLoad
{
struct SavedDateTime
{
    static std::string ToSaveString(const engine::DateTime& value);
    // The round-trip form first, then the looser forms people and other tools write (single-digit
    // fields, "/" or a space as separators, no seconds, a date alone). False for empty text (silently)
    // and for unreadable text (logged); the value is then the minimal date and callers use the current
    // time.
    static bool TryParse(const std::string& raw, engine::DateTime& value);
};
} // namespace Tavrin::Gameplay::SaveLoad

namespace Tavrin::Gameplay::SaveLoad
{
// The engine clock's local date and time (the clock is injectable, so tests control it).
engine::DateTime LocalNow();
engine::DateTime UtcNow();
} // namespace Tavrin::Gameplay::SaveLoad
