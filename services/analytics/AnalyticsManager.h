#pragma once
// The publisher's analytics hub. CustomEvent is the single way analytics events leave the game; the hub
// also forwards the advert layer's events and starts the attribution service when the consent flow ends.
#include "engine/Event.h"
#include "engine/Object.h"
#include "services/analytics/IProductAnalytics.h"

#include <string>

namespace BrimletAnalytics
{
class ZorvikComp;
class PellowComp;

class AnalyticsManager : public engine::Component
{
    ENGINE_TYPE(AnalyticsManager, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A null parameter object is sent as an empty one; flush sends the service's event buffer at once.
    static void CustomEvent(const std::string& name, services::EventParams parameters = nullptr,
                            bool sendEventsBuffer = false);
    static AnalyticsManager* TryInstance();

    // Once, by the advert layer when the consent flow ends.
    void Init();
    bool Initialized() const { return m_initialized; }

    static void RateUs(int result);
    static void ABTestInitMetricaAttributes(const std::string& group);
    static void Destroy(bool immediate);

    bool m_useAutoInit = true;
    bool m_subscribeToAdsOnStart = true;

private:
    ZorvikComp* FindZorvik();
    void SubscribeToAds();

    engine::Ref<ZorvikComp> m_zorvikComp;
    engine::Ref<PellowComp> m_pellowComp;
    bool m_initialized = false;
    engine::ConnectionBag _adEvents;
    static inline AnalyticsManager* m_instance = nullptr;
};

// The product-analytics service's component.
class ZorvikComp : public engine::Component
{
    ENGINE_TYPE(ZorvikComp, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;

    // Before the first scene loads: activates the service with the settings asset's key.
    static void Activate();
    void SendCustomEvent(const std::string& name, services::EventParams parameters, bool sendEventsBuffer);

    bool m_debugLogsOnDevice = false;
};
} // namespace BrimletAnalytics
