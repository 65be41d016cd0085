/*
 * Drives the mediation SDK through one listener and a few timed routines. Init registers the
 * listener and then initialises the SDK; OnSdkInitialized creates the adverts and asks for the
 * first loads, and from then on SDK callbacks and LoadCheckLoop ask again as needed. Rewarded and
 * interstitial adverts each have an AdLoadData that Load stamps with the time and result callbacks
 * mark; CheckAdsLoaded reads both to decide on a reload. Banners take a separate path with their
 * own retry and are not part of that check. Results leave as events, which AdsManager turns into
 * callbacks.
 */
#include "services/adverts/AdnexComp.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/sdk/Services.h"

namespace Brimlet
{
ENGINE_REGISTER(AdnexComp, "Brimlet.AdnexComp")

namespace
{
// A plain number cast, here and in TypeOf: both enums must give each advert kind the same value,
// or one kind would be loaded and reported as another.
services::AdKind Kind(AdsManager::EAdType type)
{
    return services::AdKind(int(type));
}
AdsManager::EAdType TypeOf(services::AdKind kind)
{
    return AdsManager::EAdType(int(kind));
}
const char* Name(services::AdKind kind)
{
    switch (kind)
    {
    case services::AdKind::Rewarded:
        return "Rewarded";
    case services::AdKind::Interstitial:
        return "Inter";
    case services::AdKind::Banner:
        break;
    }
    return "Banner";
}
constexpr const char* DISPLAY_BANNER_ON_LOAD = "displayBannerOnLoad";
constexpr float BANNER_RETRY_SECONDS = 5;
} // namespace

// An empty request time answers false, because OnSdkInitialized asks for the first load and this
// only decides on repeats. With a delay of 60, 3 seconds since the request gives false whatever
// the mark says; 8 seconds gives true only if a result was marked; 61 gives true without one,
// which covers a request that never got an answer.
bool AdLoadData::NeedAskForNewAd(double now, double delay)
{
    if (!lastRequestTime) return false;
    const double since = now - *lastRequestTime;
    if (since > MIN_SECONDS_BETWEEN_REQUESTS && (since > delay || receivedAdLoadResultEvent))
    {
        // Used up here so that one result permits one early reload; left set, it would let the
        // next request be repeated after little more than 5 seconds while still unanswered.
        receivedAdLoadResultEvent = false;
        return true;
    }
    return false;
}

void AdnexComp::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_debugLogsOn", m_debugLogsOn);
    r.Field("m_debugTestSuiteOn", m_debugTestSuiteOn);
    r.Field("m_delayBetweenInitAttempts", m_delayBetweenInitAttempts);
    r.Field("m_delayBetweenAdLoadAttempts", m_delayBetweenAdLoadAttempts);
    r.Field("m_delayBetweenAdLoadStatusCheck", m_delayBetweenAdLoadStatusCheck);
}

services::IMediation& AdnexComp::Sdk()
{
    return services::Services::Of(GetEngine()).Mediation();
}

double AdnexComp::Now()
{
    return GetEngine().Time().Realtime;
}

void AdnexComp::OnEnable()
{
    // Routines end when the object is switched off; the load check comes back with it.
    if (m_allSetUp && !engine::IsRunning(m_loadCheck)) m_loadCheck = StartRoutine(LoadCheckLoop());
}

void AdnexComp::OnDestroy()
{
    if (m_allSetUp) Sdk().SetListener({});
}

void AdnexComp::Init(const BrimletCustomSettings& settings)
{
    // Kept as a copy because RetryInit, the SDK callbacks and the load check read it after Init
    // has returned, when the caller's object may be gone.
    m_customSettings = settings;
    services::IMediation& sdk = Sdk();
    if (m_debugLogsOn && m_debugTestSuiteOn) sdk.SetMetaData("is_test_suite", "enable");

    engine::Ref<AdnexComp> self(this);
    // Wraps a member function so that an SDK callback arriving after the component has gone does
    // nothing; a captured bare pointer would dangle.
    auto alive = [self](auto fn)
    {
        return [self, fn](auto&&... args)
        {
            if (AdnexComp* c = self.Get()) (c->*fn)(args...);
        };
    };
    services::MediationListener l;
    l.OnInitialized = [self]
    {
        if (AdnexComp* c = self.Get()) c->OnSdkInitialized();
    };
    l.OnInitFailed = alive(&AdnexComp::OnSdkInitFailed);
    l.OnImpression = [self](const ImpressionData& data)
    {
        AdnexComp* c = self.Get();
        if (c && c->m_debugLogsOn)
            engine::Log::Info(
                engine::Format("[Brimlet] Impression data: {0} {1}", data.NetworkName, data.AdFormat));
    };
    l.OnLoaded = alive(&AdnexComp::OnLoaded);
    l.OnLoadFailed = alive(&AdnexComp::OnLoadFailed);
    l.OnDisplayed = [self](services::AdKind kind, const MediationAdInfo& info)
    {
        AdnexComp* c = self.Get();
        if (c && c->m_debugLogsOn)
            engine::Log::Info(engine::Format("[Brimlet] {0}_OnAdDisplayed received: {1}", Name(kind),
                                             info.AdUnitIdentifier));
    };
    l.OnDisplayFailed = alive(&AdnexComp::OnDisplayFailed);
    l.OnHidden = alive(&AdnexComp::OnHidden);
    l.OnRewarded = alive(&AdnexComp::OnRewarded);
    // Registered before Initialize, so the SDK's answer finds someone listening. Retries call
    // Initialize alone and rely on this listener still being in place.
    sdk.SetListener(std::move(l));
    sdk.SetAdapterDebugging(m_debugLogsOn);

    m_rewardedLoadData = AdLoadData{AdsManager::EAdType::REWARDED, std::nullopt, false};
    m_interLoadData = AdLoadData{AdsManager::EAdType::INTER, std::nullopt, false};
    // On a switched-off object the loop waits for OnEnable, which starts it once m_allSetUp is
    // true. Passes made before the adverts exist return early in CheckAdsLoaded.
    if (IsActiveAndEnabled()) m_loadCheck = StartRoutine(LoadCheckLoop());
    sdk.Initialize(settings.adnexKey);
    // Says that Init has run, not that the SDK came up: it stays true through failed attempts and
    // their retries.
    m_allSetUp = true;
    if (m_debugLogsOn)
    {
        engine::Log::Info("[Brimlet] Trying to call validate integration");
        sdk.ValidateIntegration();
    }
}

void AdnexComp::OnSdkInitialized()
{
    services::IMediation& sdk = Sdk();
    if (m_debugLogsOn && m_debugTestSuiteOn) sdk.LaunchTestSuite();
    const BrimletCustomSettings& s = *m_customSettings;
    sdk.CreateAd(services::AdKind::Interstitial, s.InterstitialID);
    sdk.CreateAd(services::AdKind::Rewarded, s.RewardedID);
    m_adsCreated = true;
    if (s.bUseInters) Load(AdsManager::EAdType::INTER);
    if (s.bUseRewardeds) Load(AdsManager::EAdType::REWARDED);
    if (s.bUseBanners) LoadBanner();
    BrimletAnalytics::AnalyticsManager::CustomEvent("AdnexInit", {{"init_success", nullptr}}, false);
}

// Each failure starts one RetryInit, and a further failure comes back here, so attempts go on at
// the set interval. The flag limits only the analytics event, which goes out for the first failure
// alone.
void AdnexComp::OnSdkInitFailed(const AdError& error)
{
    engine::Log::Error(
        engine::Format("[Brimlet] I got SdkInitializationFailedEvent {0}: {1}", error.Code, error.Message));
    if (!m_sdkFailedToInitSent)
    {
        m_sdkFailedToInitSent = true;
        BrimletAnalytics::AnalyticsManager::CustomEvent("AdnexInit", {{"init_failed", error.Message}}, false);
    }
    StartRoutine(RetryInit());
}

engine::Routine AdnexComp::RetryInit()
{
    co_await engine::WaitSecondsRealtime(m_delayBetweenInitAttempts);
    Sdk().Initialize(m_customSettings->adnexKey);
}

engine::Routine AdnexComp::LoadCheckLoop()
{
    while (true)
    {
        co_await engine::WaitSecondsRealtime(m_delayBetweenAdLoadStatusCheck);
        CheckAdsLoaded();
    }
}

void AdnexComp::CheckAdsLoaded()
{
    if (!m_customSettings || !m_adsCreated) return;
    const double now = Now();
    auto check = [&](bool used, AdsManager::EAdType type)
    {
        // The order matters: NeedAskForNewAd clears the mark when it agrees, so it is asked last,
        // when a load is sure to follow.
        if (used && !Sdk().IsReady(Kind(type)) &&
            LoadData(type).NeedAskForNewAd(now, m_delayBetweenAdLoadAttempts))
            Load(type);
    };
    check(m_customSettings->bUseRewardeds, AdsManager::EAdType::REWARDED);
    check(m_customSettings->bUseInters, AdsManager::EAdType::INTER);
}

AdLoadData& AdnexComp::LoadData(AdsManager::EAdType type)
{
    // Any type but INTER, BANNER included, gets the rewarded record, so callers must sort banners
    // out first, as the SDK callbacks here do.
    return type == AdsManager::EAdType::INTER ? m_interLoadData : m_rewardedLoadData;
}

void AdnexComp::Load(AdsManager::EAdType type)
{
    if (m_debugLogsOn)
        engine::Log::Info(type == AdsManager::EAdType::INTER ? "[Brimlet] LoadInter was called"
                                                             : "[Brimlet] LoadRewarded was called");
    LoadData(type).lastRequestTime = Now();
    Sdk().Load(Kind(type));
}

void AdnexComp::MarkResult(AdsManager::EAdType type)
{
    LoadData(type).receivedAdLoadResultEvent = true;
}

bool AdnexComp::IsReady(AdsManager::EAdType type)
{
    if (type == AdsManager::EAdType::BANNER) return false;
    if (!m_adsCreated)
    {
        engine::Log::Error(type == AdsManager::EAdType::REWARDED
                               ? "[Brimlet] Hold on! m_rewardedAd is NULL"
                               : "[Brimlet] Hold on! m_interstitialAd is NULL");
        return false;
    }
    const bool ready = Sdk().IsReady(Kind(type));
    if (m_debugLogsOn)
        engine::Log::Info(engine::Format("[Brimlet] IsAdReady for {0}: {1}", AdsManager::ToString(type),
                                         ready ? "True" : "False"));
    return ready;
}

bool AdnexComp::ShowRewarded()
{
    return IsReady(AdsManager::EAdType::REWARDED) && Sdk().Show(services::AdKind::Rewarded);
}

bool AdnexComp::ShowInter()
{
    return IsReady(AdsManager::EAdType::INTER) && Sdk().Show(services::AdKind::Interstitial);
}

// Ignored while no banner exists: before LoadBanner, after HideAndDestroyBanner and during the
// wait after a failed first load.
void AdnexComp::ToggleBanner(bool show)
{
    if (m_bannerCreated) Sdk().ShowBanner(show);
}

void AdnexComp::HideAndDestroyBanner()
{
    if (!m_bannerCreated) return;
    Sdk().ShowBanner(false);
    Sdk().DestroyBanner();
    m_bannerCreated = false;
}

void AdnexComp::SetHasUserConsent(bool consent)
{
    Sdk().SetHasUserConsent(consent);
}

void AdnexComp::LoadBanner()
{
    const BrimletCustomSettings& s = *m_customSettings;
    // An absent preference leaves the decision to the settings; CancelAllAds stores 0 to switch banners off.
    const bool allowed = engine::GamePrefs::Get().GetInt(DISPLAY_BANNER_ON_LOAD, 1) != 0;
    services::BannerOptions o;
    o.UnitId = s.BannerID;
    o.Top = s.useTopBannerPosition;
    o.RespectSafeArea = s.useTopBannerPosition;
    // Both must agree. With the setting true and 0 stored, the banner is still loaded but is not
    // displayed on load.
    o.DisplayOnLoad = s.displayBannersOnLoad && allowed;
    // Set before the call, so that a failure reported from inside LoadBanner can reset it without
    // being overwritten afterwards.
    m_bannerCreated = true;
    Sdk().LoadBanner(o);
}

engine::Routine AdnexComp::ReloadBannerLater()
{
    co_await engine::WaitSecondsRealtime(BANNER_RETRY_SECONDS);
    engine::Log::Info("[Brimlet] I try to load banner again");
    LoadBanner();
}

void AdnexComp::OnLoaded(services::AdKind kind, const MediationAdInfo& info)
{
    if (m_debugLogsOn)
        engine::Log::Info(
            engine::Format("[Brimlet] {0}_OnAdLoaded received: {1}", Name(kind), info.AdUnitIdentifier));
    if (kind == services::AdKind::Banner)
    {
        // Never reset: from now on OnLoadFailed leaves banner failures alone, where before it
        // destroyed the banner and started a retry.
        m_isBannerLoadedOnce = true;
        e_onBannerAdLoaded.Raise(&info);
        return;
    }
    e_onAdLoaded.Raise(TypeOf(kind));
}

void AdnexComp::OnLoadFailed(services::AdKind kind, const AdError& error)
{
    if (m_debugLogsOn)
        engine::Log::Info(engine::Format("[Brimlet] {0}_OnAdLoadFailed received: {1} {2}", Name(kind),
                                         error.Code, error.Message));
    if (kind == services::AdKind::Banner)
    {
        if (m_isBannerLoadedOnce) return; // later failures are the SDK's to retry
        Sdk().DestroyBanner();
        m_bannerCreated = false;
        StartRoutine(ReloadBannerLater());
        return;
    }
    // This code asks to wait for the long delay before the next load.
    if (error.Code != NO_FILL_RETRY_LATER_CODE) MarkResult(TypeOf(kind));
}

void AdnexComp::OnDisplayFailed(services::AdKind kind, const MediationAdInfo& info, const AdError& error)
{
    if (m_debugLogsOn)
        engine::Log::Info(
            engine::Format("[Brimlet] {0}_OnAdDisplayFailed received: {1}", Name(kind), error.Message));
    if (kind == services::AdKind::Banner) return;
    // Goes first because AdsManager reads the placement from its current advert, which the finish
    // or dismiss event below clears.
    e_onDisplayAdError.Raise(&info, error, TypeOf(kind));
    if (kind == services::AdKind::Rewarded)
    {
        e_onFinishAds.Raise(false);
        MarkResult(AdsManager::EAdType::REWARDED);
        CheckAdsLoaded();
        return;
    }
    e_onInterDismissed.Raise();
    // No immediate check here, unlike for a rewarded advert: the loop picks the mark up on a later
    // pass.
    MarkResult(AdsManager::EAdType::INTER);
}

void AdnexComp::OnHidden(services::AdKind kind, const MediationAdInfo& info)
{
    if (m_debugLogsOn)
        engine::Log::Info(
            engine::Format("[Brimlet] {0}_OnAdHidden received: {1}", Name(kind), info.AdUnitIdentifier));
    if (kind == services::AdKind::Banner) return;
    // If the reward was already reported, AdsManager has settled this advert and ignores the
    // false; otherwise the false makes it count as canceled.
    if (kind == services::AdKind::Rewarded)
        e_onFinishAds.Raise(false);
    else
        e_onInterDismissed.Raise();
    // The mark must come before the check, as it opens the early path. An advert asked for at 0
    // and closed at 40 seconds can be replaced at once; without the mark the default delay would
    // hold the reload past 60.
    MarkResult(TypeOf(kind));
    CheckAdsLoaded();
}

void AdnexComp::OnRewarded(const MediationAdInfo& info)
{
    if (m_debugLogsOn)
        engine::Log::Info(
            engine::Format("[Brimlet] Rewarded_OnAdReceivedReward received: {0}", info.AdUnitIdentifier));
    e_onFinishAds.Raise(true);
}
} // namespace Brimlet
