/*
 * Joins the attribution service to the advert revenue event for as long as the component lives.
 * Work begins with an explicit call to Init, not with an engine hook of this class, and OnDestroy
 * ends the revenue subscription.
 */
#pragma once
// The attribution service's component on the analytics hub: starts the service, hands the install's
// campaign to the cooldown rules, reports advert revenue.
#include "engine/Event.h"
#include "engine/Object.h"
#include "services/adverts/AFAttributionSetup.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Brimlet
{
struct ImpressionData;
}

namespace BrimletAnalytics
{
class PellowComp : public engine::Component
{
    ENGINE_TYPE(PellowComp, engine::Component)
public:
    static constexpr const char* CUSTOM_AD_REVENUE_PREFIX = "ad_revenue_custom_";

    void BindFields(engine::FieldReader& r) override;
    void OnDestroy() override;

    void Init();
    void onConversionDataSuccess(const nlohmann::json& data);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const nlohmann::json& data);
    void onAppOpenAttributionFailure(const std::string& error);
    void LogAdRevenue(const Brimlet::ImpressionData* impression);

    // Null until Init has run; the component keeps ownership, so the pointer must not outlive it.
    Brimlet::AFAttributionSetup* AttributionSetup() const { return m_attributionSetup.get(); }
    bool HasSuccessfulConversionData() const { return m_hasSuccessfulConversionData; }

    bool m_debugMode = false;
    std::string m_store;

private:
    std::unique_ptr<Brimlet::AFAttributionSetup> m_attributionSetup;
    // Set by the first answer that carries is_first_launch, whether or not it is a first launch.
    bool m_hasSuccessfulConversionData = false;
    engine::ScopedConnection _impressions;
};
} // namespace BrimletAnalytics
