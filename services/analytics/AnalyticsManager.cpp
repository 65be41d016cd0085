/*
 * Turns advert events and direct calls from the game into named analytics events and passes them
 * to the product-analytics service. One AnalyticsManager is remembered in a static pointer;
 * CustomEvent finds it through TryInstance, takes the ZorvikComp on the same object and lets that
 * component report to the service. Start subscribes to the static advert events, whose handlers go
 * back through CustomEvent. Activating the service is a separate static step,
 * ZorvikComp::Activate, while Init only checks for that component and starts the PellowComp.
 */
#include "services/analytics/AnalyticsManager.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "services/adverts/AdsManager.h"
#include "services/attribution/PellowComp.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/Services.h"

namespace BrimletAnalytics
{
ENGINE_REGISTER(AnalyticsManager, "BrimletAnalytics.AnalyticsManager")
ENGINE_REGISTER(ZorvikComp, "BrimletAnalytics.ZorvikComp")

using Brimlet::AdInfo;
using Brimlet::AdsManager;

namespace
{
// Builds the parameters shared by the available, started and watch events. A null info gives an
// empty object, so the event is still sent, only without details.
services::EventParams AdAttributes(const AdInfo* info)
{
    services::EventParams p = services::EventParams::object();
    if (!info) return p;
    p["ad_type"] = info->AdType == AdsManager::EAdType::REWARDED ? "rewarded"
                   : info->AdType == AdsManager::EAdType::BANNER ? "banner"
                                                                 : "interstitial";
    p["placement"] = info->Placement;
    p["connection"] = info->HasInternet;
    p["result"] = info->Availability;
    return p;
}
} // namespace

void AnalyticsManager::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_useAutoInit", m_useAutoInit);
    r.Field("m_subscribeToAdsOnStart", m_subscribeToAdsOnStart);
}

AnalyticsManager* AnalyticsManager::TryInstance()
{
    // The static pointer can outlast the engine it came from, so it counts only while an engine is
    // current and the hub is alive and belongs to it. Otherwise it is cleared and callers get
    // null.
    if (m_instance && (!engine::Engine::TryCurrent() || !m_instance->IsAlive() ||
                       &m_instance->GetEngine() != engine::Engine::TryCurrent()))
        m_instance = nullptr;
    return m_instance;
}

void AnalyticsManager::Awake()
{
    // The first hub wins. A later one destroys its own object and returns before it touches
    // m_instance, so events keep going to the first.
    if (AnalyticsManager* other = TryInstance(); other && other != this)
    {
        engine::Log::Error("Already have Analytics on scene!");
        GetEngine().Destroy(&Owner());
        return;
    }
    m_instance = this;
    // Only a root object is marked to survive scene loads; a hub under a parent shares that
    // parent's lifetime.
    if (!Owner().Parent()) GetEngine().DontDestroyOnLoad(&Owner());
    FindZorvik();
}

void AnalyticsManager::Start()
{
    // The instance check keeps a duplicate that is waiting to be destroyed from subscribing as
    // well, which would send each advert event twice.
    if (m_subscribeToAdsOnStart && TryInstance() == this) SubscribeToAds();
}

void AnalyticsManager::OnDestroy()
{
    _adEvents.Clear();
    // A duplicate being destroyed must leave the pointer to the first hub alone.
    if (m_instance == this) m_instance = nullptr;
}

ZorvikComp* AnalyticsManager::FindZorvik()
{
    // Looked up on first use and again whenever the reference is empty, so callers need no set-up
    // step before it.
    if (!m_zorvikComp) m_zorvikComp = Owner().GetComponent<ZorvikComp>();
    return m_zorvikComp.Get();
}

void AnalyticsManager::SubscribeToAds()
{
    // Makes a handler that carries only the event name. It does not capture the hub: CustomEvent
    // looks it up anew each time an advert event is raised.
    auto forward = [](const char* name)
    { return [name](const AdInfo* info) { CustomEvent(name, AdAttributes(info), false); }; };
    _adEvents += AdsManager::e_onAdAvailable.Subscribe(forward("video_ads_available"));
    _adEvents += AdsManager::e_onAdStarted.Subscribe(forward("video_ads_started"));
    _adEvents += AdsManager::e_onAdShown.Subscribe(forward("video_ads_watch"));
    // Gaps are filled so that the fields always hold text: a missing record or empty network name
    // becomes "unknown", an empty message "NULL", and the code is sent as a string, 1 as "1".
    _adEvents += AdsManager::e_onAdDisplayError.Subscribe(
        [](const Brimlet::MediationAdInfo* info, const Brimlet::AdError& error, AdsManager::EAdType,
           const std::string& placement)
        {
            CustomEvent("ad_display_error",
                        {{"network", info && !info->NetworkName.empty() ? info->NetworkName : "unknown"},
                         {"error_message", error.Message.empty() ? "NULL" : error.Message},
                         {"error_code", std::to_string(error.Code)},
                         {"placement", placement}},
                        false);
        });
    _adEvents += AdsManager::e_onNewAdLoaded.Subscribe(
        [](AdsManager::EAdType type) {
            CustomEvent("video_ads_loaded", {{"ad_type", AdsManager::ToString(type)}}, false);
        });
    _adEvents += AdsManager::e_onBannerShown.Subscribe([] { CustomEvent("banner_shown", nullptr, false); });
}

void AnalyticsManager::CustomEvent(const std::string& name, services::EventParams parameters,
                                   bool sendEventsBuffer)
{
    // Without a hub or its ZorvikComp the event is logged as an error and dropped, not kept for
    // later. Init is not required first.
    AnalyticsManager* hub = TryInstance();
    if (!hub)
    {
        engine::Log::Error("[Brimlet] Analytics Manager doesn't exist!");
        return;
    }
    ZorvikComp* zorvik = hub->FindZorvik();
    if (!zorvik)
    {
        engine::Log::Error("[Brimlet] ZorvikComp doesn't exist here!");
        return;
    }
    zorvik->SendCustomEvent(name, std::move(parameters), sendEventsBuffer);
}

void AnalyticsManager::Init()
{
    if (m_initialized)
    {
        engine::Log::Error("[Brimlet] Analytics is trying to initialize for the second time. Check if there "
                           "is a logic error!");
        return;
    }
    // Only the component's presence is checked here. A missing one is logged and does not stop the
    // PellowComp step below.
    if (FindZorvik())
        engine::Log::Info("[Brimlet] Zorvik is INITIALIZED!");
    else
        engine::Log::Error("[Brimlet] Zorvik is NOT INITIALIZED!");
    if (!m_pellowComp) m_pellowComp = Owner().GetComponent<PellowComp>();
    if (PellowComp* pellow = m_pellowComp.Get())
    {
        pellow->Init();
        engine::Log::Info("[Brimlet] Pellow is INITIALIZED!");
    }
    else
        engine::Log::Error("[Brimlet] Pellow is NOT INITIALIZED!");
    // Set even when a component was missing, so any later call ends at the check above.
    m_initialized = true;
}

void AnalyticsManager::RateUs(int result)
{
    CustomEvent("rate_us", {{"rate_result", result}}, false);
}

void AnalyticsManager::ABTestInitMetricaAttributes(const std::string& group)
{
    AnalyticsManager* hub = TryInstance();
    if (!hub)
    {
        engine::Log::Error("[Brimlet] Analytics Manager doesn't exist!");
        return;
    }
    if (!hub->FindZorvik())
    {
        engine::Log::Error("[Brimlet] Zorvik was not initialized!");
        return;
    }
    services::IProductAnalytics& service = services::Services::Of(hub->GetEngine()).ProductAnalytics();
    // The order matters: the attribute must be stored before ReportProfile takes the profile, and
    // the flush then sends that report without waiting for the next regular send.
    service.SetProfileAttribute("ab_test_group", group);
    service.ReportProfile();
    service.SendEventsBuffer();
}

void AnalyticsManager::Destroy(bool immediate)
{
    // Goes for the whole owner object, so the components beside the hub go with it. Without a hub
    // there is nothing to do.
    AnalyticsManager* hub = TryInstance();
    if (!hub) return;
    if (immediate)
        hub->GetEngine().DestroyImmediate(&hub->Owner());
    else
        hub->GetEngine().Destroy(&hub->Owner());
}

void ZorvikComp::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_debugLogsOnDevice", m_debugLogsOnDevice);
}

void ZorvikComp::Activate()
{
    engine::Engine& engine = engine::Engine::Current();
    services::ProductAnalyticsOptions options;
    // A failure to load the settings leaves ApiKey at its default and activation goes on.
    try
    {
        options.ApiKey = Brimlet::BrimletCustomSettings::Load(engine.GetAssets()).zorvikKey;
    }
    catch (const std::exception& e)
    {
        // Without its key the real service would refuse; the desktop one records all the same.
        engine::Log::Warning(std::string("[Brimlet] Zorvik activates without its settings: ") + e.what());
    }
    options.CrashReporting = true;
    options.SessionTimeoutSeconds = 300;
    options.LocationTracking = false;
    options.Logs = false;
    options.FirstActivationAsUpdate = false;
    // With this off, the desktop service would keep its records in memory and write none.
    options.DataSending = true;
    services::Services::Of(engine).ProductAnalytics().Activate(options);
}

void ZorvikComp::SendCustomEvent(const std::string& name, services::EventParams parameters,
                                 bool sendEventsBuffer)
{
    // Replaced before anything else, so both the service and the log loop below work on an object.
    if (parameters.is_null()) parameters = services::EventParams::object();
    services::IProductAnalytics& service = services::Services::Of(GetEngine()).ProductAnalytics();
    service.ReportEvent(name, parameters);
    if (sendEventsBuffer) service.SendEventsBuffer();
    if (m_debugLogsOnDevice)
    {
        std::string text = "Event: " + name + " and params: ";
        // Strings are taken raw because dump would put quotes round them: placement "shop" prints
        // as shop, while true or 3 prints as its JSON text.
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            text += "\n" + it.key() + " : " +
                    (it.value().is_null()     ? "null"
                     : it.value().is_string() ? it.value().get<std::string>()
                                              : it.value().dump());
        engine::Log::Info(text);
    }
}
} // namespace BrimletAnalytics
