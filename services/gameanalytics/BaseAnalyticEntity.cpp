/*
 * Connects gameplay happenings to named analytics events. Initialising subscribes to the sources
 * on all hosts, then fills a table from gameplay code to the event component found on this
 * entity's own host. A raised code is looked up there, its component turns the arguments into
 * parameters, and the virtual send step passes them on, here to the publisher's hub. Before
 * initialisation the table is empty, so a code passed in directly is ignored.
 */
#include "services/gameanalytics/BaseAnalyticEntity.h"

#include "engine/Fields.h"
#include "engine/Log.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/counters/EventSender.h"
#include "services/gameanalytics/AnalyticSources.h"

#include <stdexcept>

namespace Tavrin::SDK
{
ENGINE_REGISTER(BaseAnalyticEntity, "Tavrin.SDK.BaseAnalyticEntity")
ENGINE_REGISTER(ZorvikAnalyticManager, "Tavrin.SDK.ZorvikAnalyticManager")

using Tavrin::Gameplay::EventArgs;

void BaseAnalyticEntity::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_debug", _debug);
}

void BaseAnalyticEntity::Initialize(EntitySystem* entitySystem)
{
    _systems = entitySystem->Systems();
    // The lambdas hold a bare this, so the subscriptions collected in _sources must not outlive
    // this entity.
    auto forward = [this](const std::string& code, const EventArgs& args) { EventTriggered(code, args); };
    if (_systems)
    {
        // Every host's list, so a bus on a host that is not initialised yet is found too.
        if (auto buses =
                SystemHandlerExtension::GetEntitiesOfType<Tavrin::Gameplay::GameplayEventBus>(*_systems);
            !buses.empty())
            _sources += buses.front()->OnEventTriggered.Subscribe(forward);
        // Only the first bus is heard, but each tutorial source found gets its own subscription.
        // The step travels as an int at position 0, and the event component has to read it back as
        // that type.
        for (auto* tutorial : SystemHandlerExtension::GetEntitiesOfType<ITutorialAnalyticsSource>(*_systems))
            _sources += tutorial->OnTutorialCompleted().Subscribe(
                [this](int step) { EventTriggered("tutorial_step", {step}); });
        for (auto* shop : SystemHandlerExtension::GetEntitiesOfType<ISkinAnalyticsSource>(*_systems))
            _sources += shop->OnSkinPurchased().Subscribe(
                [this](const std::string& type, const std::string& key) {
                    // The order matters because components read arguments by position: the kind's
                    // name is 0, the key is 1.
                    EventTriggered("skin_unlock", {type, key});
                });
        for (auto* tracker : SystemHandlerExtension::GetEntitiesOfType<IAnalyticEventsTracker>(*_systems))
            _sources += tracker->OnAnaliticsEventSendingRequested().Subscribe(forward);
        for (auto* missions : SystemHandlerExtension::GetEntitiesOfType<IMissionAnalyticsSource>(*_systems))
            _sources += missions->OnMissionCollected().Subscribe([this](const std::string& name)
                                                                 { EventTriggered("mission", {name}); });
    }
    _events.clear();
    for (IAnalyticEventComponent* component : entitySystem->GetEntitiesOfType<IAnalyticEventComponent>())
    {
        const std::string code = component->GamePlayEventCode();
        // emplace does not overwrite, so a second component with the same code stops
        // initialisation here instead of quietly replacing the first.
        if (!_events.emplace(code, component).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " + code);
    }
}

void BaseAnalyticEntity::EventTriggered(const std::string& eventCode, const EventArgs& args)
{
    const auto it = _events.find(eventCode);
    if (it == _events.end()) return;
    IAnalyticEventComponent* component = it->second;
    AnalyticParams parameters;
    try
    {
        // AnalyticArgumentError is a std::runtime_error, so the handler below catches failed
        // argument reads along with other standard exceptions from the component.
        parameters = component->GetEventData(args, _systems);
    }
    catch (const std::exception& e)
    {
        engine::Log::Error("Analytics event for \"" + eventCode + "\" dropped: " + e.what());
        return;
    }
    if (_debug)
    {
        engine::Log::Info(eventCode + " : " + component->AnalyticEventCode());
        std::string lines;
        for (const auto& [key, value] : parameters.items())
            lines += DebugEventSender::Line(key, value) + "\n";
        engine::Log::Info(lines);
    }
    SendEvent(component->AnalyticEventCode(), parameters, component->SendEventBuffers());
}

void ZorvikAnalyticManager::SendEvent(const std::string& code, const AnalyticParams& data, bool sendBuffers)
{
    // The hub lives in the launch scene; a main scene started on its own (tests, --scene) has none.
    if (!BrimletAnalytics::AnalyticsManager::TryInstance())
    {
        // The flag limits the warning to one per manager, while each event raised without a hub is
        // still dropped.
        if (!_warnedNoHub)
            engine::Log::Warning(
                "No analytics hub (the launch scene did not run): analytics events are dropped");
        _warnedNoHub = true;
        return;
    }
    BrimletAnalytics::AnalyticsManager::CustomEvent(code, data, sendBuffers);
}
} // namespace Tavrin::SDK
