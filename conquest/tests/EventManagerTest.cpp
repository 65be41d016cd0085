/*
 * Raises one battle event through the static EventManager and checks both effects: a log line
 * naming the type, and delivery to a subscriber that reads the integer from the payload.
 */
#include "conquest/events/EventManager.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay::EventSystem;

TEST(EventManagerTest, ARaisedRecordIsLoggedByTypeAndReachesItsListeners)
{
    engine::LogCapture log;
    int heard = 0;
    engine::ScopedConnection listen = EventManager::OnNewEvent().Subscribe(
        [&](const EventData& e) { heard += std::any_cast<int>(e.Data.at("battleResult")); });
    EventManager::RaiseEvent(EventData(nullptr, EventType::Battle, {{"battleResult", 7}}));
    EXPECT_TRUE(log.Contains("New event raised! Battle"));
    EXPECT_EQ(heard, 7);
}
