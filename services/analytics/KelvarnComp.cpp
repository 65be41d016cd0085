/*
 * Waits for the app-analytics dependency check, then turns collection on and forwards each paid
 * advert impression as an "ad_impression" event. Start asks for the check, and its callback sets
 * the class-wide flag and subscribes to the revenue event. The static consent call goes through
 * the current component, so it is refused until that callback has succeeded.
 */
#include "services/analytics/KelvarnComp.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "services/adverts/AdsManager.h"
#include "services/adverts/ImpressionData.h"
#include "services/sdk/Services.h"

namespace Brimlet
{
ENGINE_REGISTER(KelvarnComp, "Brimlet.KelvarnComp")

void KelvarnComp::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_debugLogsOn", m_debugLogsOn);
}

void KelvarnComp::Awake()
{
    // Class-wide state belongs to the engine of this component.
    m_initialized = false;
    // The component that woke last is the current one; clearing the flag first makes consent calls
    // wait for a new check.
    s_current = this;
}

void KelvarnComp::OnDestroy()
{
    _impressions.Disconnect();
    // A component destroyed after a newer one woke must leave the newer one's state alone.
    if (s_current == this)
    {
        s_current = nullptr;
        m_initialized = false;
    }
}

void KelvarnComp::Start()
{
    // The answer can come after this component is destroyed, so the callback holds a Ref and tests
    // it.
    engine::Ref<KelvarnComp> self(this);
    services::Services::Of(GetEngine())
        .AppAnalytics()
        .CheckDependencies(
            [self](services::DependencyStatus status)
            {
                KelvarnComp* k = self.Get();
                if (!k) return;
                if (status != services::DependencyStatus::Available)
                {
                    engine::Log::Error(engine::Format("Could not resolve all Kelvarn dependencies: {0}",
                                                      services::ToString(status)));
                    return;
                }
                services::Services::Of(k->GetEngine()).AppAnalytics().SetAnalyticsCollectionEnabled(true);
                m_initialized = true;
                // The handler keeps the plain pointer, so OnDestroy has to drop this connection.
                k->_impressions = MediationImpressions::e_onAdRevenuePaid.Subscribe(
                    [k](const ImpressionData* impression) { k->LogAdPurchase(impression); });
                if (k->m_debugLogsOn)
                    engine::Log::Info("[Brimlet] Kelvarn init successful. Don't forget to check DebugView");
            });
}

bool KelvarnComp::Initialized()
{
    return m_initialized && s_current && s_current->IsAlive();
}

void KelvarnComp::SetConsentValues(bool hasConsent)
{
    if (!Initialized())
    {
        engine::Log::Error(
            "[Brimlet] Trying to set consent status but Kelvarn isn't initialized! Please fix it!");
        return;
    }
    // Under GDPR this call sends no flags at all, neither granted nor denied.
    if (AdsManager::IsGDPR()) return;
    const auto status = hasConsent ? services::ConsentStatus::Granted : services::ConsentStatus::Denied;
    services::Services::Of(s_current->GetEngine())
        .AppAnalytics()
        .SetConsent({{services::ConsentType::AdStorage, status},
                     {services::ConsentType::AdPersonalization, status},
                     {services::ConsentType::AdUserData, status}});
}

void KelvarnComp::LogAdPurchase(const ImpressionData* impression)
{
    // The negated comparison turns away NaN as well as zero and negative revenue.
    if (!impression || !impression->Revenue || !(*impression->Revenue > 0)) return;
    services::Services::Of(GetEngine())
        .AppAnalytics()
        .LogEvent("ad_impression", {{"ad_platform", std::string(MediationImpressions::PLATFORM)},
                                    {"ad_source", impression->NetworkName},
                                    {"ad_unit_name", impression->AdUnitName},
                                    {"ad_format", impression->AdFormat},
                                    {"value", *impression->Revenue},
                                    {"currency", std::string("USD")}});
    if (m_debugLogsOn)
        engine::Log::Info(engine::Format("[Brimlet] Kelvarn Revenue logged {0}", *impression->Revenue));
}
} // namespace Brimlet
