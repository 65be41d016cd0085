#include "framework/save/SavedDateTime.h"

#include "engine/Log.h"

namespace Tavrin::Gameplay::SaveLoad
{
std::string SavedDateTime::ToSaveString(const engine::DateTime& value) { return value.ToString(); }

bool SavedDateTime::TryParse(const std::string& raw, engine::DateTime& value)
{
    value = engine::DateTime();
    if (raw.empty())
        return false;
    if (auto parsed = engine::DateTime::Parse(raw))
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
engine::DateTime UtcNow() { return engine::DateTime::FromTimePoint(engine::Engine::Current().Clock().UtcNow()); }

engine::DateTime LocalNow()
{
    auto& clock = engine::Engine::Current().Clock();
    int offset = int(clock.UtcOffset().count());
    engine::DateTime utc = engine::DateTime::FromTimePoint(clock.UtcNow());
    auto local = engine::DateTime::FromTicks(utc.GetTicks() + std::int64_t(offset) * 60 * engine::DateTime::TicksPerSecond,
                                             engine::DateTimeKind::Local, offset);
    return local ? *local : utc;
}
} // namespace Tavrin::Gameplay::SaveLoad
