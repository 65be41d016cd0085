#pragma once
// The app-analytics service's component: checks the service, then records advert impressions and
// passes the consent flags on.
#include "engine/Event.h"
#include "engine/Object.h"

namespace Brimlet
{
struct ImpressionData;

class KelvarnComp : public engine::Component
{
    ENGINE_TYPE(KelvarnComp, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static bool Initialized();
    static void SetConsentValues(bool hasConsent);
    void LogAdPurchase(const ImpressionData* impression);

    bool m_debugLogsOn = false;

private:
    static inline bool m_initialized = false;
    static inline KelvarnComp* s_current = nullptr;
    engine::ScopedConnection _impressions;
};
} // namespace Brimlet
