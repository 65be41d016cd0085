#pragma once
// What the launch needs from higher layers, declared here so the framework links nothing above it.
// The advert layer and the day counters derive from these.
#include "engine/Object.h"

// The publisher's advert layer as the launch sees it.
class AdvertLayerReadiness : public engine::Component
{
    ENGINE_TYPE(AdvertLayerReadiness, engine::Component)
public:
    // True once the consent and terms flow has ended and the advert stack is set up.
    virtual bool LayerReady() const = 0;
    // True while the consent step is still open or the terms panel waits for the player: each step has its
    // own time-out, and the panel waits as long as the player does, so the launch does not count this time.
    virtual bool LayerWaitingForConsent() const { return false; }
    // Told when the launch stopped waiting; the layer must then refuse adverts until it is really set up.
    virtual void OnLaunchGaveUp() {}
};

// The day counters as the launch sees them.
class DayEventLogger : public engine::Component
{
    ENGINE_TYPE(DayEventLogger, engine::Component)
public:
    virtual void LogTime() = 0;
};
