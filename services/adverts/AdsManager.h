#pragma once
// The publisher's advert layer, as far as the records, the cooldown rules and the analytics need it:
// its advert kinds and static events, the cooldown rules in force, and the operations the attribution
// code calls. Showing adverts (the mediation SDK) and the consent flow are added on top of this; until
// then the launch's readiness comes from the stand-in advert layer, and this one runs its set-up (the
// rules in force and the analytics hub) as soon as it starts.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/storage/DateTime.h"
#include "services/adverts/AFAttributionSetup.h"

#include <optional>
#include <string>

namespace Brimlet
{
struct AdInfo;
class PlaytimeDataSaver;

// The mediation SDK's own record of an advert.
struct MediationAdInfo
{
    std::string NetworkName;
    std::string AdUnitIdentifier;
};

// What the mediation SDK says about a failed display.
struct AdError
{
    std::string Message;
    int Code = 0;
};

class AdsManager : public engine::Component
{
    ENGINE_TYPE(AdsManager, engine::Component)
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

    static AdsManager* TryInstance();
    static void UpdateInstallDate(const engine::DateTime& date);
    static void UpdateICDData(const std::optional<ICDData>& data);
    static void SetTutorialComplete(bool complete);
    // Whether the consent SDK asks for privacy options; false until the consent flow answers it.
    static bool IsGDPR();

    // The cooldown rules in force and the run clock at the end of the last video advert (0: none yet).
    const ICDData& Icd() const { return m_icd; }
    float LastVideoAdShown() const { return m_lastVideoAdShown; }
    PlaytimeDataSaver* Playtime() const;

    bool m_initializeOnStart = true;
    bool m_debugLogsOn = false;
    bool m_canShowBanner = true;
    bool m_intersOn = true;
    bool m_hasInternet = true;

private:
    void InitInternal();

    ICDData m_icd; // the scene value is the local default
    float m_lastVideoAdShown = 0;
    engine::Ref<PlaytimeDataSaver> m_playtimeDataSaver;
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
