/*
 * Passes event records to the subscribers of one process-wide event, after writing the event's
 * type to the log.
 */
#include "conquest/events/EventManager.h"

#include "engine/Log.h"

namespace Tavrin::Gameplay::EventSystem
{
const char* EventTypeName(EventType type)
{
    switch (type)
    {
    case EventType::Undefined:
        return "Undefined";
    case EventType::Battle:
        return "Battle";
    case EventType::Rebellion:
        return "Rebellion";
    case EventType::Nuke:
        return "Nuke";
    case EventType::YearIncome:
        return "YearIncome";
    case EventType::EnemyUpgrade:
        return "EnemyUpgrade";
    case EventType::BuildingDamaged:
        return "BuildingDamaged";
    case EventType::Trade:
        return "Trade";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Undefined";
}

EventManager::NewEvent& EventManager::OnNewEvent()
{
    // Built on the first call, so static code elsewhere can subscribe whatever the initialization
    // order.
    static NewEvent e;
    return e;
}

void EventManager::RaiseEvent(const EventData& eventData)
{
    engine::Log::Info(std::string("New event raised! ") + EventTypeName(eventData.Type));
    OnNewEvent().Raise(eventData);
}
} // namespace Tavrin::Gameplay::EventSystem
