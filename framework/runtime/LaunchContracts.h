#pragma once
// What the launch needs from higher layers, declared here so the framework links nothing above it.
// The advert layer and the day counters derive from these; until they exist the stand-ins below serve.
#include "engine/Object.h"

// The publisher's advert layer as the launch sees it.
class AdvertLayerReadiness : public engine::Component
{
    ENGINE_TYPE(AdvertLayerReadiness, engine::Component)
public:
    // True once the consent and terms flow has ended and the advert stack is set up (or has failed).
    virtual bool Ready() const = 0;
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

// Stand-in advert layer: ready at once (headless runs and the failure paths need no adverts).
class StandInAdvertLayer : public AdvertLayerReadiness
{
    ENGINE_TYPE(StandInAdvertLayer, AdvertLayerReadiness)
public:
    void BindFields(engine::FieldReader& r) override;
    bool Ready() const override { return ReadyNow; }
    void OnLaunchGaveUp() override { GaveUp = true; }
    bool ReadyNow = true;
    bool GaveUp = false;
};

// Stand-in day counters: records the calls.
class StandInDayEventLogger : public DayEventLogger
{
    ENGINE_TYPE(StandInDayEventLogger, DayEventLogger)
public:
    void LogTime() override { Calls++; }
    int Calls = 0;
};
