#include "services/adverts/AdsManager.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/records/PlaytimeDataSaver.h"

namespace Brimlet
{
ENGINE_REGISTER(AdsManager, "Brimlet.AdsManager")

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
    if (AdsManager* other = TryInstance(); other && other != this)
    {
        engine::Log::Error("[Brimlet] Two AdsManagers at the same time!");
        GetEngine().Destroy(&Owner());
        return;
    }
    m_instance = this;
    if (!Owner().Parent()) GetEngine().DontDestroyOnLoad(&Owner());
    PlaytimeDataSaver* saver = Owner().GetComponent<PlaytimeDataSaver>();
    if (!saver) saver = Owner().AddComponent<PlaytimeDataSaver>();
    m_playtimeDataSaver = saver;
}

void AdsManager::Start()
{
    if (m_initializeOnStart && TryInstance() == this) InitInternal();
}

void AdsManager::OnDestroy()
{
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

PlaytimeDataSaver* AdsManager::Playtime() const
{
    return m_playtimeDataSaver.Get();
}

void AdsManager::InitInternal()
{
    if (std::optional<ICDData> rules = AFAttributionSetup::GetPrioritizedICDData(m_icd)) m_icd = *rules;
    m_lastVideoAdShown = 0;
    BrimletAnalytics::AnalyticsManager* hub = BrimletAnalytics::AnalyticsManager::TryInstance();
    if (!hub)
        engine::Log::Error("[Brimlet] Error in initializing Analytics! It doesn't exist on Scene!");
    else if (hub->m_useAutoInit)
        hub->Init();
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

bool AdsManager::IsGDPR()
{
    return false;
}
} // namespace Brimlet
