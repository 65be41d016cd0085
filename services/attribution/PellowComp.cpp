/*
 * Starts the attribution service and carries its answers and the advert revenue to the rest of the
 * game. Init creates the campaign setup, configures and starts the service, then subscribes to
 * paid impressions. A conversion answer can update the stored install date, give a first launch's
 * campaign to the setup and go on to product analytics. Each paid impression then asks that setup
 * whether to send the standard revenue record, the custom event, both or neither.
 */
#include "services/attribution/PellowComp.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/storage/DateTime.h"
#include "services/adverts/AdsManager.h"
#include "services/adverts/ImpressionData.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/Services.h"

#include <charconv>

namespace BrimletAnalytics
{
ENGINE_REGISTER(PellowComp, "BrimletAnalytics.PellowComp")

namespace
{
// The service sends "2026-01-02 10:11:12.345" (UTC); the round-trip form is taken as well.
std::optional<engine::DateTime> ParseInstallTime(const nlohmann::json& value)
{
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    // Index 10 is the place just after the date, so "2026-01-02 10:11:12.345" becomes
    // "2026-01-02T10:11:12.345" before parsing.
    if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
    std::optional<engine::DateTime> date = engine::DateTime::Parse(text);
    if (!date) return std::nullopt;
    // A time without a zone is already UTC, so its ticks are kept and only the kind is set; other
    // kinds go through UtcTicks.
    if (date->Kind() == engine::DateTimeKind::Unspecified)
        return engine::DateTime::FromTicks(date->GetTicks(), engine::DateTimeKind::Utc);
    return engine::DateTime::FromTicks(date->UtcTicks(), engine::DateTimeKind::Utc);
}

// Gives the shortest text that reads back as the same double. Small revenues keep their digits:
// 0.0000012 becomes "1.2e-06", where std::to_string would give "0.000001".
std::string ShortestText(double value)
{
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}
} // namespace

void PellowComp::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_debugMode", m_debugMode);
    r.Field("m_store", m_store);
}

void PellowComp::OnDestroy()
{
    _impressions.Disconnect();
}

void PellowComp::Init()
{
    // The setup has to exist before the service starts, because the conversion answer hands the
    // campaign to it.
    m_attributionSetup = std::make_unique<Brimlet::AFAttributionSetup>();
    m_attributionSetup->OnCreated();

    services::Services& services = services::Services::Of(GetEngine());
    services::IAttribution& sdk = services.Attribution();
    if (!m_store.empty()) sdk.SetOutOfStore(m_store);
    sdk.SetDebug(m_debugMode);

    std::string devKey;
    try
    {
        devKey = Brimlet::BrimletCustomSettings::Load(GetEngine().GetAssets()).overridePellowSdkKey;
    }
    catch (const std::exception& e)
    {
        engine::Log::Warning(std::string("[Brimlet] Pellow starts without its settings: ") + e.what());
    }
    // Covers both a failed load and settings that leave the override empty.
    if (devKey.empty()) devKey = services.Config().pellowDefaultDevKey;

    // Answers may come after this component is gone.
    engine::Ref<PellowComp> self(this);
    services::ConversionCallbacks callbacks;
    callbacks.OnConversionDataSuccess = [self](const nlohmann::json& data)
    {
        if (PellowComp* p = self.Get()) p->onConversionDataSuccess(data);
    };
    callbacks.OnConversionDataFail = [self](const std::string& error)
    {
        if (PellowComp* p = self.Get()) p->onConversionDataFail(error);
    };
    callbacks.OnAppOpenAttribution = [self](const nlohmann::json& data)
    {
        if (PellowComp* p = self.Get()) p->onAppOpenAttribution(data);
    };
    callbacks.OnAppOpenAttributionFailure = [self](const std::string& error)
    {
        if (PellowComp* p = self.Get()) p->onAppOpenAttributionFailure(error);
    };
    // Init must come before Start, since the desktop service ignores a Start without it.
    sdk.Init(devKey, std::move(callbacks));
    sdk.EnableConsentDataCollection(true);
    sdk.Start();

    // This handler holds a plain this, unlike the service callbacks above, so OnDestroy has to
    // disconnect it.
    _impressions = Brimlet::MediationImpressions::e_onAdRevenuePaid.Subscribe(
        [this](const Brimlet::ImpressionData* impression) { LogAdRevenue(impression); });
}

// The install date and campaign are taken from answers until one carries is_first_launch; later
// answers are only logged and forwarded.
void PellowComp::onConversionDataSuccess(const nlohmann::json& data)
{
    engine::Log::Info("[Brimlet] onConversionDataSuccess");
    if (!m_hasSuccessfulConversionData && data.is_object())
    {
        // A missing key and a value that is not a string look the same here, so the organic
        // answer's null campaign counts as no campaign.
        auto text = [&](const char* key) -> std::optional<std::string>
        {
            auto it = data.find(key);
            if (it == data.end() || !it->is_string()) return std::nullopt;
            return it->get<std::string>();
        };
        const std::optional<engine::DateTime> installTime =
            data.contains("install_time") ? ParseInstallTime(data["install_time"]) : std::nullopt;
        // Only a real date replaces the install date; the record keeps its own otherwise.
        if (installTime)
            Brimlet::AdsManager::UpdateInstallDate(*installTime);
        else
            engine::Log::Warning("[Brimlet] The attribution data carry no readable install time; the stored "
                                 "install date is kept");

        // Without this key the flag stays false, and a later answer is examined again.
        auto first = data.find("is_first_launch");
        if (first != data.end())
        {
            // Accepts the boolean true and the string "true"; anything else means a later launch.
            const bool isFirst =
                first->is_boolean() ? first->get<bool>() : (first->is_string() && *first == "true");
            const std::optional<std::string> campaign = text("campaign");
            const engine::DateTime date = installTime.value_or(engine::DateTime());
            if (isFirst && campaign)
            {
                engine::Log::Info(
                    engine::Format("[Brimlet] Attribution collected: {0} {1}", *campaign, date.ToString()));
                if (m_attributionSetup)
                    m_attributionSetup->SetCampaign(*campaign, text("media_source").value_or(""), date);
            }
            else if (isFirst)
                engine::Log::Info("[Brimlet] Campaign in json is null");
            else
                engine::Log::Info("[Brimlet] Not first launch");
            m_hasSuccessfulConversionData = true;
        }
    }
    // Stands outside the check above, so repeated answers and data that are not an object are
    // forwarded too.
    services::Services::Of(GetEngine()).ProductAnalytics().ReportExternalAttribution("pellow", data);
}

void PellowComp::onConversionDataFail(const std::string& error)
{
    engine::Log::Info("[Brimlet] onConversionDataFail " + error);
}

void PellowComp::onAppOpenAttribution(const nlohmann::json&)
{
    engine::Log::Info("onAppOpenAttribution");
}

void PellowComp::onAppOpenAttributionFailure(const std::string& error)
{
    engine::Log::Info("onAppOpenAttributionFailure " + error);
}

void PellowComp::LogAdRevenue(const Brimlet::ImpressionData* impression)
{
    // Impressions from "CN" are left out of both reports, as are those with missing, zero,
    // negative or NaN revenue.
    if (!impression || !impression->Revenue || !(*impression->Revenue > 0) || impression->CountryCode == "CN")
        return;
    services::IAttribution& sdk = services::Services::Of(GetEngine()).Attribution();
    const std::string& network = impression->NetworkName;
    // Without a setup, which is the case before Init, the standard record is sent unconditionally.
    if (!m_attributionSetup || m_attributionSetup->CheckAFRevenueSendConditions(network))
        sdk.LogAdRevenue(
            {network,
             Brimlet::MediationImpressions::PLATFORM,
             "USD",
             *impression->Revenue,
             {{"custom_AdUnitIdentifier", impression->AdUnitIdentifier}, {"ad_type", impression->AdFormat}}});
    // Independent of the condition above. The network name serves twice: for network "X" and
    // revenue 0.0125 the event is "ad_revenue_custom_X" and its values hold "X": "0.0125".
    if (m_attributionSetup && m_attributionSetup->HasSomeROFData())
        sdk.SendEvent(CUSTOM_AD_REVENUE_PREFIX + network,
                      {{"ad_type", impression->AdFormat}, {network, ShortestText(*impression->Revenue)}});
}
} // namespace BrimletAnalytics
