#pragma once
// The publisher's advert layer: set up once the consent and terms flow has reported, then it shows
// rewarded adverts and interstitials on request through its mediation wrapper (AdnexComp), applies the
// interstitial cooldown rules and raises the static advert events that the analytics hub, the playtime
// tracker and the advert counters follow. The launch waits for Ready().
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/storage/DateTime.h"
#include "framework/runtime/LaunchContracts.h"
#include "services/adverts/AFAttributionSetup.h"
#include "services/adverts/IMediation.h"

#include <functional>
#include <optional>
#include <string>

namespace Brimlet
{
struct AdInfo;
class AdnexComp;
class PlaytimeDataSaver;
class TermsAndPrivacyPolicyFlow;

// The mediation SDK's own record of an advert, and what it says about a failed display.
using MediationAdInfo = services::MediationAd;
using AdError = services::MediationError;

class AdsManager : public AdvertLayerReadiness
{
    ENGINE_TYPE(AdsManager, AdvertLayerReadiness)
public:
    enum class EAdType
    {
        REWARDED = 0,
        INTER = 1,
        BANNER = 2
    };
    enum class EResultCode
    {
        OK = 0,
        NOT_LOADED = 1,
        ADS_FREE = 2,
        ON_COOLDOWN = 3,
        ERROR = 4
    };
    static const char* ToString(EAdType type);
    static const char* ToString(EResultCode code);
    static constexpr const char* SETTINGS_FILE_NAME = "BrimletCustomSettings";
    static constexpr float PROBE_TIMEOUT_SECONDS = 3;

    // Raised by the layer; the analytics hub, the playtime tracker and the day counters follow them.
    static inline engine::Event<> e_onAdsManagerInitialized;
    static inline engine::Event<EAdType> e_onNewAdLoaded;
    static inline engine::Event<const MediationAdInfo*, const AdError&, EAdType, const std::string&>
        e_onAdDisplayError;
    static inline engine::Event<const AdInfo*> e_onAdShown;
    static inline engine::Event<const AdInfo*> e_onAdAvailable;
    static inline engine::Event<const AdInfo*> e_onAdStarted;
    static inline engine::Event<> e_onBannerShown;

    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The launch's view of the layer.
    bool LayerReady() const override { return m_ready; }
    bool LayerWaitingForConsent() const override;

    static AdsManager* TryInstance();
    // The instance; without one it logs and makes a fresh object "AdsManager".
    static AdsManager* Instance();
    static bool Ready();

    using Callback = std::function<void(bool)>;
    // owner: the object whose callback it is; the callback is dropped when the owner is gone by then.
    static EResultCode ShowRewarded(engine::GameObject* owner, Callback onFinish,
                                    const std::string& placement);
    static EResultCode ShowInter(const std::string& placement);
    static EResultCode ShowInter(engine::GameObject* owner, Callback onDismissed,
                                 const std::string& placement);
    // As ShowInter without the interstitial switch and the cooldown rules.
    static EResultCode ShowInterForced(engine::GameObject* owner, Callback onDismissed,
                                       const std::string& placement);
    // When the asked kind is not loaded, the other kind with the placement plus "_i" or "_r". False when
    // the owner is gone.
    static bool ShowRewardedWithSubstitution(engine::GameObject* owner, Callback onFinish,
                                             const std::string& placement);
    static bool ShowInterWithSubstitution(engine::GameObject* owner, Callback onDismissed,
                                          const std::string& placement);
    static bool HasLoadedAd(EAdType type, bool checkConditionsMet);
    static void ToggleBanner(bool show);
    static void CancelAllAds(bool inters, bool banners);
    static bool CanShowBanner();
    static void RestartInterstitialCooldown();
    static float GetCooldownBetweenInters();
    static float GetSessionCooldown();
    static void Destroy(bool immediate);

    static void UpdateInstallDate(const engine::DateTime& date);
    static void UpdateICDData(const std::optional<ICDData>& data);
    static void SetTutorialComplete(bool complete);
    // The privacy-options form of the consent SDK (only once ready), and whether the SDK asks for it.
    static void ShowCMPFlow();
    static bool IsGDPR();

    // The consent flow's report. A second report is ignored: the SDK is set up once.
    void OnTermsFlowAcceptedEvent(bool hasConsent);

    // The cooldown rules in force and the run clock at the end of the last video advert (0: none yet).
    const ICDData& Icd() const { return m_icd; }
    float LastVideoAdShown() const { return m_lastVideoAdShown; }
    PlaytimeDataSaver* Playtime() const;
    AdnexComp* Adnex() const;
    const AdInfo* CurrentAdInfo() const;

    bool m_initializeOnStart = true;
    bool m_debugLogsOn = false;
    bool m_canShowBanner = true;
    bool m_intersOn = true;
    bool m_hasInternet = true;

private:
    void InitInternal();
    void ShowAdInner(EAdType type, const std::string& placement);
    EResultCode ShowInterChecked(engine::GameObject* owner, Callback onDismissed,
                                 const std::string& placement, bool checkRules);
    void Keep(engine::GameObject* owner, Callback callback);
    bool TakeCallback(Callback& out);
    void OnFinishAds(bool finished);
    void OnInterDismissed();
    void OnDisplayError(const MediationAdInfo* info, const AdError& error, EAdType type);
    void StampLastVideoAd();
    void CheckInternet();

    ICDData m_icd; // the scene value is the local default
    float m_lastVideoAdShown = 0;
    bool m_ready = false;
    bool m_termsReported = false;
    engine::Ref<TermsAndPrivacyPolicyFlow> m_termsFlow;
    engine::Ref<AdnexComp> m_adnexComp;
    engine::Ref<PlaytimeDataSaver> m_playtimeDataSaver;
    std::shared_ptr<AdInfo> m_currentAdInfo;
    engine::Ref<engine::GameObject> m_adsInstigatorObj;
    bool m_hasInstigator = false;
    Callback m_callbackPending;
    engine::ConnectionBag m_adnexEvents;
    static inline AdsManager* m_instance = nullptr;
};

struct AdInfo
{
    std::string Placement;
    AdsManager::EAdType AdType = AdsManager::EAdType::REWARDED;
    bool HasInternet = true;
    std::string Availability; // "available", "watched", "canceled", "not_available"
};
} // namespace Brimlet
