/*
 * Puts one advert manager between the game and AdnexComp. Start runs the terms flow, and its
 * answer passes consent on before InitInternal sets up the adverts and marks the layer ready. A
 * show call checks its conditions, stores the caller's callback with Keep and starts the advert in
 * ShowAdInner; the end comes back as an AdnexComp event, and OnFinishAds or OnInterDismissed runs
 * the callback and stamps the cooldown. One pending callback and one current advert are held at a
 * time. ShowRewarded and ShowInter work on the instance that Awake recorded and return ERROR when
 * there is none.
 */
#include "services/adverts/AdsManager.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"
#include "services/adverts/AdnexComp.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/KelvarnComp.h"
#include "services/consent/TermsAndPrivacyPolicyFlow.h"
#include "services/records/PlaytimeDataSaver.h"
#include "services/sdk/Services.h"

namespace Brimlet
{
ENGINE_REGISTER(AdsManager, "Brimlet.AdsManager")

namespace
{
constexpr const char* NO_MANAGER = "[Brimlet] Ads Manager doesn't exist!";
}

const char* AdsManager::ToString(EAdType type)
{
    switch (type)
    {
    case EAdType::REWARDED:
        return "REWARDED";
    case EAdType::INTER:
        return "INTER";
    case EAdType::BANNER:
        break;
    }
    return "BANNER";
}

const char* AdsManager::ToString(EResultCode code)
{
    switch (code)
    {
    case EResultCode::OK:
        return "OK";
    case EResultCode::NOT_LOADED:
        return "NOT_LOADED";
    case EResultCode::ADS_FREE:
        return "ADS_FREE";
    case EResultCode::ON_COOLDOWN:
        return "ON_COOLDOWN";
    case EResultCode::ERROR:
        break;
    }
    return "ERROR";
}

void AdsManager::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_initializeOnStart", m_initializeOnStart);
    r.Field("m_debugLogsOn", m_debugLogsOn);
    r.Field("m_canShowBanner", m_canShowBanner);
    r.Field("m_intersOn", m_intersOn);
    r.Field("m_hasInternet", m_hasInternet);
    r.Field("m_icd", m_icd);
}

void AdsManager::Awake()
{
    // A second manager destroys its whole object, not just this component, and leaves the recorded
    // instance as it was.
    if (AdsManager* other = TryInstance(); other && other != this)
    {
        engine::Log::Error("[Brimlet] Two AdsManagers at the same time!");
        GetEngine().Destroy(&Owner());
        return;
    }
    m_instance = this;
    if (!Owner().Parent()) GetEngine().DontDestroyOnLoad(&Owner());
    m_adnexComp = Owner().GetComponent<AdnexComp>();
    PlaytimeDataSaver* saver = Owner().GetComponent<PlaytimeDataSaver>();
    if (!saver) saver = Owner().AddComponent<PlaytimeDataSaver>();
    m_playtimeDataSaver = saver;
}

void AdsManager::Start()
{
    // A duplicate destroyed in Awake may still get here before it goes; the instance test keeps it
    // from running a second terms flow.
    if (!m_initializeOnStart || TryInstance() != this) return;
    TermsAndPrivacyPolicyFlow* flow = Owner().GetComponent<TermsAndPrivacyPolicyFlow>();
    if (!flow)
    {
        engine::Log::Error("[Brimlet] The advert layer has no terms flow on its object; it stays unready");
        return;
    }
    m_termsFlow = flow;
    m_adnexEvents +=
        flow->e_onTermsAccepted.Subscribe([this](bool consent) { OnTermsFlowAcceptedEvent(consent); });
    flow->StartFlow();
}

void AdsManager::OnDestroy()
{
    // The handlers capture this as a bare pointer, so they must be dropped before the object goes.
    m_adnexEvents.Clear();
    // A duplicate on its way out must not clear the pointer to the manager that stays.
    if (m_instance == this) m_instance = nullptr;
}

AdsManager* AdsManager::TryInstance()
{
    // The instance of an earlier engine (a test's) is gone with it.
    if (m_instance && (!engine::Engine::TryCurrent() || !m_instance->IsAlive() ||
                       &m_instance->GetEngine() != engine::Engine::TryCurrent()))
        m_instance = nullptr;
    return m_instance;
}

// Unlike TryInstance, creates an object when there is none. No terms flow is added to it here, and
// without one Start leaves the layer unready.
AdsManager* AdsManager::Instance()
{
    if (AdsManager* ads = TryInstance()) return ads;
    engine::Log::Error("[Brimlet] AdsManager wasn't created yet!");
    engine::GameObject* o = engine::Engine::Current().CreateObject("AdsManager");
    return o->AddComponent<AdsManager>();
}

bool AdsManager::Ready()
{
    AdsManager* ads = TryInstance();
    return ads && ads->m_ready;
}

bool AdsManager::LayerWaitingForConsent() const
{
    const TermsAndPrivacyPolicyFlow* flow = m_termsFlow.Get();
    return !m_ready && flow && flow->InProgress();
}

PlaytimeDataSaver* AdsManager::Playtime() const
{
    return m_playtimeDataSaver.Get();
}

AdnexComp* AdsManager::Adnex() const
{
    return m_adnexComp.Get();
}

const AdInfo* AdsManager::CurrentAdInfo() const
{
    return m_currentAdInfo.get();
}

void AdsManager::OnTermsFlowAcceptedEvent(bool hasConsent)
{
    if (m_termsReported)
    {
        engine::Log::Warning(
            "[Brimlet] The terms flow reported a second time; the advert layer is already set up");
        return;
    }
    // Set before the work, so that set-up runs once; a second run would initialise the SDK again
    // and subscribe the advert handlers twice.
    m_termsReported = true;
    if (m_debugLogsOn)
        engine::Log::Warning(
            engine::Format("ON TERMS AND ATT FLOW RESULT: {0}", hasConsent ? "True" : "False"));
    if (!m_adnexComp) m_adnexComp = Owner().GetComponent<AdnexComp>();
    // Consent goes out first, since InitInternal initialises the mediation SDK and the analytics
    // hub is started last.
    if (AdnexComp* adnex = m_adnexComp.Get()) adnex->SetHasUserConsent(hasConsent);
    KelvarnComp::SetConsentValues(hasConsent);
    InitInternal();
    BrimletAnalytics::AnalyticsManager* hub = BrimletAnalytics::AnalyticsManager::TryInstance();
    if (!hub)
        engine::Log::Error("[Brimlet] Error in initializing Analytics! It doesn't exist on Scene!");
    else if (hub->m_useAutoInit)
        hub->Init();
}

void AdsManager::InitInternal()
{
    if (std::optional<ICDData> rules = AFAttributionSetup::GetPrioritizedICDData(m_icd)) m_icd = *rules;
    m_lastVideoAdShown = 0;
    BrimletCustomSettings settings;
    try
    {
        settings = BrimletCustomSettings::Load(GetEngine().GetAssets());
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(
            std::string("[Brimlet] The advert settings cannot be read; no adverts this run: ") + e.what());
        // With no kind in use nothing is loaded, yet the rest of set-up goes on: the layer still
        // becomes ready and its listeners are told.
        settings.bUseRewardeds = settings.bUseInters = settings.bUseBanners = false;
    }
    if (!m_adnexComp) m_adnexComp = Owner().GetComponent<AdnexComp>();
    if (AdnexComp* adnex = m_adnexComp.Get())
    {
        adnex->Init(settings);
        m_adnexEvents += adnex->e_onFinishAds.Subscribe([this](bool f) { OnFinishAds(f); });
        m_adnexEvents +=
            adnex->e_onDisplayAdError.Subscribe([this](const MediationAdInfo* info, const AdError& error,
                                                       EAdType type) { OnDisplayError(info, error, type); });
        m_adnexEvents += adnex->e_onInterDismissed.Subscribe([this] { OnInterDismissed(); });
        m_adnexEvents += adnex->e_onAdLoaded.Subscribe([](EAdType type) { e_onNewAdLoaded.Raise(type); });
        m_adnexEvents += adnex->e_onBannerAdLoaded.Subscribe(
            [this](const MediationAdInfo*)
            {
                if (m_canShowBanner) e_onBannerShown.Raise();
            });
    }
    else
        engine::Log::Error("[Brimlet] The advert layer has no mediation wrapper on its object; no adverts");
    // Set before the event, so a listener that shows an advert straight away is not turned down as
    // unready. Ready means that set-up has run; it is also reached without a mediation wrapper,
    // when ShowRewarded answers NOT_LOADED.
    m_ready = true;
    e_onAdsManagerInitialized.Raise();
}

void AdsManager::Keep(engine::GameObject* owner, Callback callback)
{
    m_adsInstigatorObj = owner;
    // The reference goes null when the owner is destroyed; the flag remembers that there was one,
    // so TakeCallback can tell a lost owner from none given.
    m_hasInstigator = owner != nullptr;
    m_callbackPending = std::move(callback);
}

// Empties the stored state before the caller runs the callback, so a callback that shows another
// advert can store its own. When the owner is gone the callback is dropped unrun, since it may
// reach into the destroyed object. A second end report for one advert finds nothing and returns
// false.
bool AdsManager::TakeCallback(Callback& out)
{
    const bool had = m_hasInstigator;
    engine::GameObject* owner = m_adsInstigatorObj.Get();
    m_adsInstigatorObj = nullptr;
    m_hasInstigator = false;
    Callback cb = std::move(m_callbackPending);
    m_callbackPending = nullptr;
    if (owner)
    {
        out = std::move(cb);
        return true;
    }
    if (had || m_currentAdInfo) engine::Log::Warning("[Brimlet] Ads Instigator was destroyed or nulled");
    return false;
}

// OK means the advert was handed over, not that it was seen: if readiness lapses, ShowAdInner ends
// it and the callback gets false. On NOT_LOADED and ERROR the callback is not kept and does not
// run.
AdsManager::EResultCode AdsManager::ShowRewarded(engine::GameObject* owner, Callback onFinish,
                                                 const std::string& placement)
{
    AdsManager* ads = TryInstance();
    if (!ads)
    {
        engine::Log::Error(NO_MANAGER);
        return EResultCode::ERROR;
    }
    AdnexComp* adnex = ads->m_adnexComp.Get();
    if (ads->m_ready && adnex && adnex->IsReady(EAdType::REWARDED))
    {
        ads->Keep(owner, std::move(onFinish));
        ads->ShowAdInner(EAdType::REWARDED, placement);
        return EResultCode::OK;
    }
    ads->CheckInternet();
    return EResultCode::NOT_LOADED;
}

AdsManager::EResultCode AdsManager::ShowInter(const std::string& placement)
{
    return ShowInter(nullptr, nullptr, placement);
}

AdsManager::EResultCode AdsManager::ShowInter(engine::GameObject* owner, Callback onDismissed,
                                              const std::string& placement)
{
    AdsManager* ads = TryInstance();
    if (!ads)
    {
        engine::Log::Error(NO_MANAGER);
        return EResultCode::ERROR;
    }
    return ads->ShowInterChecked(owner, std::move(onDismissed), placement, true);
}

// Skips the m_intersOn switch and the cooldown; the advert must still be ready.
AdsManager::EResultCode AdsManager::ShowInterForced(engine::GameObject* owner, Callback onDismissed,
                                                    const std::string& placement)
{
    AdsManager* ads = TryInstance();
    if (!ads)
    {
        engine::Log::Error(NO_MANAGER);
        return EResultCode::ERROR;
    }
    return ads->ShowInterChecked(owner, std::move(onDismissed), placement, false);
}

AdsManager::EResultCode AdsManager::ShowInterChecked(engine::GameObject* owner, Callback onDismissed,
                                                     const std::string& placement, bool checkRules)
{
    if (checkRules)
    {
        // The rules come before readiness, and the order shows in the result:
        // ShowInterWithSubstitution swaps in a rewarded advert only on NOT_LOADED, so a player
        // with interstitials off or on cooldown gets no substitute.
        if (!m_intersOn) return EResultCode::ADS_FREE;
        if (!m_icd.IsShowConditionsMet(m_lastVideoAdShown, Playtime())) return EResultCode::ON_COOLDOWN;
    }
    AdnexComp* adnex = m_adnexComp.Get();
    if (!m_ready || !adnex || !adnex->IsReady(EAdType::INTER)) return EResultCode::NOT_LOADED;
    Keep(owner, std::move(onDismissed));
    ShowAdInner(EAdType::INTER, placement);
    return EResultCode::OK;
}

// The fallback is an ordinary interstitial, so its switch and cooldown apply. Its placement is
// marked: "shop" becomes "shop_i". The result says only whether an owner was given, not whether an
// advert was shown.
bool AdsManager::ShowRewardedWithSubstitution(engine::GameObject* owner, Callback onFinish,
                                              const std::string& placement)
{
    if (!owner) return false;
    if (ShowRewarded(owner, onFinish, placement) != EResultCode::NOT_LOADED) return true;
    ShowInter(owner, std::move(onFinish), placement + "_i");
    return true;
}

bool AdsManager::ShowInterWithSubstitution(engine::GameObject* owner, Callback onDismissed,
                                           const std::string& placement)
{
    if (!owner) return false;
    if (ShowInter(owner, onDismissed, placement) != EResultCode::NOT_LOADED) return true;
    ShowRewarded(owner, std::move(onDismissed), placement + "_r");
    return true;
}

void AdsManager::ShowAdInner(EAdType type, const std::string& placement)
{
    // In place before the show, because an end or an error may be reported during the call and
    // those handlers read it. Callers must have found the wrapper ready and called Keep.
    m_currentAdInfo = std::make_shared<AdInfo>(AdInfo{placement, type, true, "available"});
    e_onAdAvailable.Raise(m_currentAdInfo.get());
    e_onAdStarted.Raise(m_currentAdInfo.get());
    AdnexComp* adnex = m_adnexComp.Get();
    const bool shown = type == EAdType::REWARDED ? adnex->ShowRewarded() : adnex->ShowInter();
    if (shown) return;
    // Readiness lapsed between the check and the show: end the advert now as a display failure, so the
    // caller's callback runs and no loading panel stays up.
    const AdError error{"The advert was no longer ready when it was shown", -1};
    // The error must go out before the end is reported, since OnDisplayError needs the placement
    // that the end handler clears.
    OnDisplayError(nullptr, error, type);
    if (type == EAdType::REWARDED)
        OnFinishAds(false);
    else
        OnInterDismissed();
}

// Both advert kinds stamp this one value, so a rewarded advert counts in the interstitial rules as
// well.
void AdsManager::StampLastVideoAd()
{
    m_lastVideoAdShown = float(PlaytimeDataSaver::TimeUnscaled);
}

void AdsManager::OnFinishAds(bool finished)
{
    Callback cb;
    if (TakeCallback(cb) && cb) cb(finished);
    // A rewarded advert can report twice: true with the reward, then false on closing. The first
    // report took the advert, so the second stops here and cannot turn "watched" into "canceled".
    if (!m_currentAdInfo) return;
    std::shared_ptr<AdInfo> info = std::move(m_currentAdInfo);
    info->Availability = finished ? "watched" : "canceled";
    e_onAdShown.Raise(info.get());
    StampLastVideoAd();
}

void AdsManager::OnInterDismissed()
{
    Callback cb;
    // An interstitial has no watched or canceled outcome; its callback gets true however it ended.
    if (TakeCallback(cb) && cb) cb(true);
    StampLastVideoAd();
    std::shared_ptr<AdInfo> info = std::move(m_currentAdInfo);
    e_onAdShown.Raise(info.get());
}

void AdsManager::OnDisplayError(const MediationAdInfo* info, const AdError& error, EAdType type)
{
    if (m_currentAdInfo) e_onAdDisplayError.Raise(info, error, type, m_currentAdInfo->Placement);
}

void AdsManager::CheckInternet()
{
    services::Services& s = services::Services::Of(GetEngine());
    // The probe may answer after the manager is gone, so the answer goes through a reference that
    // can be tested.
    engine::Ref<AdsManager> self(this);
    auto apply = [self](bool result)
    {
        AdsManager* ads = self.Get();
        if (!ads) return;
        if (ads->m_currentAdInfo)
        {
            ads->m_currentAdInfo->Availability = "not_available";
            ads->m_currentAdInfo->HasInternet = result;
            e_onAdAvailable.Raise(ads->m_currentAdInfo.get());
        }
        ads->m_hasInternet = result;
    };
    if (!s.Reachability().NetworkReachable())
    {
        apply(false);
        return;
    }
    s.WebProbe().Head(PROBE_TIMEOUT_SECONDS,
                      [apply](services::WebProbeResult r)
                      {
                          if (!r.Ok()) engine::Log::Warning("[Brimlet] Some problem with connection.");
                          apply(r.Ok());
                      });
}

bool AdsManager::HasLoadedAd(EAdType type, bool checkConditionsMet)
{
    AdsManager* ads = TryInstance();
    if (!ads) return false;
    AdnexComp* adnex = ads->m_adnexComp.Get();
    const bool ready = ads->m_ready && adnex && adnex->IsReady(type);
    // The rules matter for interstitials only and are the two that ShowInterChecked applies, so a
    // true here matches what ShowInter would accept at this moment.
    if (type != EAdType::INTER || !checkConditionsMet) return ready;
    return ready && ads->m_intersOn &&
           ads->m_icd.IsShowConditionsMet(ads->m_lastVideoAdShown, ads->Playtime());
}

void AdsManager::ToggleBanner(bool show)
{
    AdsManager* ads = TryInstance();
    if (!ads) return;
    // Once banners are cancelled a request to show turns into a hide; a request to hide is passed
    // on either way.
    if (AdnexComp* adnex = ads->m_adnexComp.Get()) adnex->ToggleBanner(show && ads->m_canShowBanner);
}

// Passing false leaves that kind as it is. Rewarded adverts and ShowInterForced go on working. The
// stored 0 makes LoadBanner keep later banners from displaying on load, while m_intersOn is not
// stored here.
void AdsManager::CancelAllAds(bool inters, bool banners)
{
    AdsManager* ads = TryInstance();
    if (!ads) return;
    if (inters) ads->m_intersOn = false;
    if (banners)
    {
        ads->m_canShowBanner = false;
        if (AdnexComp* adnex = ads->m_adnexComp.Get()) adnex->ToggleBanner(false);
        engine::GamePrefs::Get().SetInt("displayBannerOnLoad", 0);
    }
}

bool AdsManager::CanShowBanner()
{
    AdsManager* ads = TryInstance();
    return ads && ads->m_canShowBanner;
}

void AdsManager::RestartInterstitialCooldown()
{
    if (AdsManager* ads = TryInstance()) ads->StampLastVideoAd();
}

float AdsManager::GetCooldownBetweenInters()
{
    AdsManager* ads = TryInstance();
    return ads ? float(ads->m_icd.cooldownBetween) : 0.f;
}

float AdsManager::GetSessionCooldown()
{
    AdsManager* ads = TryInstance();
    return ads ? float(ads->m_icd.cooldownSession) : 0.f;
}

void AdsManager::Destroy(bool immediate)
{
    AdsManager* ads = TryInstance();
    if (!ads) return;
    if (immediate)
        ads->GetEngine().DestroyImmediate(&ads->Owner());
    else
        ads->GetEngine().Destroy(&ads->Owner());
}

void AdsManager::UpdateInstallDate(const engine::DateTime& date)
{
    if (AdsManager* ads = TryInstance())
        if (PlaytimeDataSaver* saver = ads->Playtime()) saver->UpdateInstallDate(date);
}

void AdsManager::UpdateICDData(const std::optional<ICDData>& data)
{
    AdsManager* ads = TryInstance();
    if (!ads || !data) return;
    // In force from the next check, with the last-advert time untouched. Set before the terms
    // answer, the rules can still be replaced in InitInternal.
    ads->m_icd = *data;
    if (ads->m_debugLogsOn) engine::Log::Info(ads->m_icd.ToString());
}

void AdsManager::SetTutorialComplete(bool complete)
{
    AdsManager* ads = TryInstance();
    if (!ads)
    {
        engine::Log::Error("[Brimlet] AdsManager doesn't exist!");
        return;
    }
    if (PlaytimeDataSaver* saver = ads->Playtime()) saver->SetTutorialComplete(complete);
}

void AdsManager::ShowCMPFlow()
{
    // Ready implies that the terms flow has reported, so the options form is not opened over it.
    if (!Ready()) return;
    services::Services::Current().Consent().ShowPrivacyOptionsForm(
        [](const std::optional<services::ConsentError>& error)
        {
            if (error) engine::Log::Info("OnPrivacyOptionsFormDissmissed error: " + error->Message);
        });
}

// Needs a running engine but neither a manager nor finished set-up; without an engine it answers
// false.
bool AdsManager::IsGDPR()
{
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return false;
    const bool required = services::Services::Of(*engine).Consent().PrivacyOptionsRequired();
    engine::Log::Warning(
        engine::Format("[Brimlet] QVS requirement status: {0}", required ? "True" : "False"));
    return required;
}
} // namespace Brimlet
