#pragma once
// The advert layer's wrapper around the ads mediation SDK: initialises it (retrying without limit),
// makes the advert objects from the settings asset, keeps a rewarded advert and an interstitial loaded
// and loads the banner. Its five events are what the advert layer listens to.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "services/adverts/AdsManager.h"
#include "services/adverts/IMediation.h"
#include "services/sdk/ServiceSettings.h"

#include <optional>

namespace Brimlet
{
// When a load of one advert kind was last asked for. Times are the engine's real-time clock, which only
// goes forward: a change of the wall clock neither stalls nor hurries a reload.
struct AdLoadData
{
    // A load is asked for again only this long after the last one at the earliest.
    static constexpr double MIN_SECONDS_BETWEEN_REQUESTS = 5;

    AdsManager::EAdType type = AdsManager::EAdType::REWARDED;
    std::optional<double> lastRequestTime; // empty: never
    bool receivedAdLoadResultEvent = false;

    // Clears the received mark when it answers true.
    bool NeedAskForNewAd(double now, double delay);
};

class AdnexComp : public engine::Component
{
    ENGINE_TYPE(AdnexComp, engine::Component)
public:
    static constexpr int NO_FILL_RETRY_LATER_CODE = 627;

    void BindFields(engine::FieldReader& r) override;
    void OnEnable() override;
    void OnDestroy() override;

    void Init(const BrimletCustomSettings& settings);
    bool IsReady(AdsManager::EAdType type);
    // Whether the advert is now showing: false when the SDK no longer has it ready.
    bool ShowRewarded();
    bool ShowInter();
    void ToggleBanner(bool show);
    void HideAndDestroyBanner();
    void SetHasUserConsent(bool consent);
    bool AllSetUp() const { return m_allSetUp; }

    engine::Event<bool> e_onFinishAds;
    engine::Event<const MediationAdInfo*, const AdError&, AdsManager::EAdType> e_onDisplayAdError;
    engine::Event<> e_onInterDismissed;
    engine::Event<AdsManager::EAdType> e_onAdLoaded;
    engine::Event<const MediationAdInfo*> e_onBannerAdLoaded;

    bool m_debugLogsOn = false;
    bool m_debugTestSuiteOn = false;
    float m_delayBetweenInitAttempts = 10;
    float m_delayBetweenAdLoadAttempts = 60;
    float m_delayBetweenAdLoadStatusCheck = 5;

    const AdLoadData& RewardedLoadData() const { return m_rewardedLoadData; }
    const AdLoadData& InterLoadData() const { return m_interLoadData; }

private:
    services::IMediation& Sdk();
    double Now();
    void OnSdkInitialized();
    void OnSdkInitFailed(const AdError& error);
    engine::Routine RetryInit();
    engine::Routine LoadCheckLoop();
    void CheckAdsLoaded();
    void Load(AdsManager::EAdType type);
    void MarkResult(AdsManager::EAdType type);
    AdLoadData& LoadData(AdsManager::EAdType type);
    void LoadBanner();
    engine::Routine ReloadBannerLater();

    void OnLoaded(services::AdKind kind, const MediationAdInfo& info);
    void OnLoadFailed(services::AdKind kind, const AdError& error);
    void OnDisplayFailed(services::AdKind kind, const MediationAdInfo& info, const AdError& error);
    void OnHidden(services::AdKind kind, const MediationAdInfo& info);
    void OnRewarded(const MediationAdInfo& info);

    std::optional<BrimletCustomSettings> m_customSettings;
    bool m_isBannerLoadedOnce = false;
    bool m_sdkFailedToInitSent = false;
    bool m_adsCreated = false;
    bool m_bannerCreated = false;
    AdLoadData m_rewardedLoadData{AdsManager::EAdType::REWARDED, std::nullopt, false};
    AdLoadData m_interLoadData{AdsManager::EAdType::INTER, std::nullopt, false};
    engine::RoutineHandle m_loadCheck;
    bool m_allSetUp = false;
};
} // namespace Brimlet
