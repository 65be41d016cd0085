/*
 * Counts how often each event code is raised and exchanges the counts with the save system; the
 * subscribing half of GameplayEvent is here too. Initialize empties the table, subscribes to the
 * bus and then asks for a load, which may replace the table through Load. From then on each event
 * adds one and announces the change. The table is static, so all instances share it.
 */
#include "framework/events/GlobalEventStatistics.h"

#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/save/SaveLoad.h"

namespace Tavrin::Gameplay
{
ENGINE_REGISTER(GameplayEventBus, "Tavrin.Gameplay.GameplayEventBus")
ENGINE_REGISTER(GlobalEventStatistics, "Tavrin.Gameplay.GlobalEventStatistics")

std::map<std::string, int> GlobalEventStatistics::_statistics;

engine::Connection GameplayEvent::Subscribe(Handler handler)
{
    // The guard wraps each handler separately, so an exception ends in the wrapper and does not
    // pass into the event's Raise.
    return _event.Subscribe(
        [handler = std::move(handler)](const std::string& code, const EventArgs& args)
        {
            try
            {
                handler(code, args);
            }
            catch (const std::exception& e)
            {
                engine::Log::Error("Gameplay event " + code + ": a listener failed: " + e.what());
            }
            catch (...)
            {
                engine::Log::Error("Gameplay event " + code + ": a listener failed");
            }
        });
}

int GlobalEventStatistics::CountOf(const std::string& code)
{
    // A lookup with find adds no entry, so asking about an unseen code puts no zero count into the
    // save.
    auto it = _statistics.find(code);
    return it == _statistics.end() ? 0 : it->second;
}

void GlobalEventStatistics::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_debug", _debug);
}

int GlobalEventStatistics::Slot() const
{
    auto* store = Tavrin::Gameplay::SaveLoad::SaveLoad::Instance();
    return store ? store->DefaultSlot() : 0;
}

void GlobalEventStatistics::Initialize(EntitySystem* entitySystem)
{
    _statistics.clear();
    // Walks every host's list, so the bus is found in a host that is not initialised yet too.
    GameplayEventBus* bus = nullptr;
    if (SystemHandler* handler = entitySystem->Systems())
        if (auto buses = SystemHandlerExtension::GetEntitiesOfType<GameplayEventBus>(*handler);
            !buses.empty())
            bus = buses.front();
    if (bus)
        _bus = bus->OnEventTriggered.Subscribe(
            [this](const std::string& code, const EventArgs& args)
            { EventTriggered(code, args); });
    // Comes after the clear, so counts loaded during this call are not wiped.
    _onLoadRequest.Raise(this);
}

void GlobalEventStatistics::EventTriggered(const std::string& eventCode, const EventArgs&)
{
    // A new code starts at 0, so its first event gives 1. The count rises before the raise, so a
    // listener that calls GetData sees it.
    int count = ++_statistics[eventCode];
    _onDataChanged.Raise(this);
    if (_debug) engine::Log::Info(eventCode + " : " + std::to_string(count));
}

Tavrin::Gameplay::SaveLoad::SaveData GlobalEventStatistics::GetData()
{
    engine::Value::Map m;
    for (auto& [code, count] : _statistics)
        m[code] = count;
    return Tavrin::Gameplay::SaveLoad::SaveData("GlobalEventStatistics", engine::Value(std::move(m)));
}

void GlobalEventStatistics::Load(const Tavrin::Gameplay::SaveLoad::SaveData& data)
{
    if (!data.Data.IsMap()) return;
    // Filled aside, so {"a": 3, "b": "x"} changes nothing, not even a. A good map replaces the
    // table instead of adding to it.
    std::map<std::string, int> loaded;
    for (auto& [code, count] : data.Data.AsMap())
    {
        auto n = count.TryGet<int>();
        if (!n) return; // not a map of counts: keep what we have
        loaded[code] = *n;
    }
    _statistics = std::move(loaded);
}
} // namespace Tavrin::Gameplay
