#pragma once
// The features whose own happenings become analytics codes. A feature derives from one of these and is
// listed on any host; the analytics entity finds it there when it initialises.
#include "engine/Event.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"

#include <string>

namespace Tavrin::SDK
{
// Raises its own codes (the offers).
class IAnalyticEventsTracker : public virtual IEntityComponent
{
public:
    virtual engine::Event<const std::string&, const Tavrin::Gameplay::EventArgs&>&
    OnAnaliticsEventSendingRequested() = 0;
};

// A finished tutorial step, by index: "tutorial_step".
class ITutorialAnalyticsSource : public virtual IEntityComponent
{
public:
    virtual engine::Event<int>& OnTutorialCompleted() = 0;
};

// A bought skin, by its kind's name and its key: "skin_unlock".
class ISkinAnalyticsSource : public virtual IEntityComponent
{
public:
    virtual engine::Event<const std::string&, const std::string&>& OnSkinPurchased() = 0;
};

// A collected mission, by name: "mission".
class IMissionAnalyticsSource : public virtual IEntityComponent
{
public:
    virtual engine::Event<const std::string&>& OnMissionCollected() = 0;
};
} // namespace Tavrin::SDK
