#pragma once
// The typed gameplay channel: a few events as records (battles, the nuke, rebellions). Nothing listens
// to it yet; raising writes a log line.
#include "engine/Event.h"

#include <any>
#include <map>
#include <string>

namespace Tavrin::Gameplay::EventSystem
{
enum class EventType
{
    Undefined = -1,
    Battle = 0,
    Rebellion = 1,
    Nuke = 2,
    YearIncome = 3,
    EnemyUpgrade = 4,
    BuildingDamaged = 5,
    Trade = 6,
};

const char* EventTypeName(EventType type);

class EventData
{
public:
    EventData(const void* sender, EventType type, std::map<std::string, std::any> data)
        : Sender(sender), Type(type), Data(std::move(data))
    {
    }
    const void* Sender;
    EventType Type;
    std::map<std::string, std::any> Data;
};

class EventManager
{
public:
    using NewEvent = engine::Event<const EventData&>;
    // Logs "New event raised! {type}", then tells the listeners.
    static void RaiseEvent(const EventData& eventData);
    static NewEvent& OnNewEvent();
};
} // namespace Tavrin::Gameplay::EventSystem
