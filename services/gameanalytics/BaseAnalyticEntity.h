#pragma once
// Turns gameplay codes into named analytics events. It hears the gameplay bus and every feature that
// reports analytics codes of its own (AnalyticSources.h); for a code that has an event component on the
// same host it builds the parameters and sends the event. Other codes are ignored.
//
// A code whose arguments do not fit its event component is logged and that event alone is dropped:
// nothing reaches the raiser or the other listeners.
#include "engine/Event.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"
#include "services/gameanalytics/IAnalyticEventComponent.h"

#include <map>
#include <string>

namespace Tavrin::SDK
{
class BaseAnalyticEntity : public IEntityComponentInit
{
    ENGINE_TYPE(BaseAnalyticEntity, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void EventTriggered(const std::string& eventCode, const Tavrin::Gameplay::EventArgs& args);

    const std::map<std::string, IAnalyticEventComponent*>& Events() const { return _events; }

    bool _debug = false;

protected:
    virtual void SendEvent(const std::string& code, const AnalyticParams& data, bool sendBuffers) = 0;

private:
    std::map<std::string, IAnalyticEventComponent*> _events;
    SystemHandler* _systems = nullptr;
    engine::ConnectionBag _sources;
};

// Sends through the publisher's hub.
class ZorvikAnalyticManager : public BaseAnalyticEntity
{
    ENGINE_TYPE(ZorvikAnalyticManager, BaseAnalyticEntity)
protected:
    void SendEvent(const std::string& code, const AnalyticParams& data, bool sendBuffers) override;

private:
    bool _warnedNoHub = false;
};
} // namespace Tavrin::SDK
