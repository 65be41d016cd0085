/*
 * Measures playtime across runs and reports it. Start loads the record, picks the next milestone
 * and begins listening for adverts; Update then advances the run clock and sends an event when the
 * milestone is reached. The loaded record holds the time of earlier runs, and totals are that time
 * plus the run clock. Losing focus, pausing and quitting write the sum to the store.
 */
#include "services/records/PlaytimeDataSaver.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/adverts/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/sdk/Services.h"

#include <cctype>

namespace Brimlet
{
ENGINE_REGISTER(PlaytimeDataSaver, "Brimlet.PlaytimeDataSaver")

void PlaytimeDataSaver::Awake()
{
    // A new run: the clock starts again.
    TimeUnscaled = 0;
}

void PlaytimeDataSaver::EnsureRecord()
{
    if (m_playtimeData) return;
    // The shape check has already parsed the record successfully, so the second FromJson yields a
    // value. A new record exists only in memory until the next store.
    if (auto stored = ReadStoredRecord(AM_PLAYTIME_DATA, [](const RecordJson& j)
                                       { return PlaytimeData::FromJson(j).has_value(); }))
        m_playtimeData = PlaytimeData::FromJson(*stored);
    else
        m_playtimeData = PlaytimeData(engine::DateTime::FromTimePoint(GetEngine().Clock().UtcNow()));
}

void PlaytimeDataSaver::Start()
{
    EnsureRecord();
    // Must follow EnsureRecord: without the earlier runs' time the total would be 0 and the first
    // mark would be picked again.
    PickNextMark();
    _adShown = AdsManager::e_onAdShown.Subscribe([this](const AdInfo* info) { OnAdWatched(info); });
}

void PlaytimeDataSaver::OnDestroy()
{
    // The advert event is static and its handler holds this, so the subscription has to end with
    // the component.
    _adShown.Disconnect();
}

double PlaytimeDataSaver::TotalPlaytimeSec() const
{
    return m_playtimeData ? m_playtimeData->prevSessionsPlaytime + TimeUnscaled : 0;
}

void PlaytimeDataSaver::PickNextMark()
{
    m_nextSecondsLimit = -1;
    const double total = TotalPlaytimeSec();
    // Starts at 1 because the leading 0 is only a lower bound. The comparison is strict, so a
    // total of exactly 60 picks 180.
    for (std::size_t i = 1; i < m_secondsArray.size(); ++i)
        if (m_secondsArray[i] > total)
        {
            m_nextSecondsLimit = m_secondsArray[i];
            break;
        }
    // Converts the mark to run-clock time: with 50 seconds from earlier runs the next mark is 60
    // and the goal is 10. Past the last mark the limit stays -1, and Update ignores the goal.
    m_thisSessionGoalNext = m_nextSecondsLimit - (m_playtimeData ? m_playtimeData->prevSessionsPlaytime : 0);
}

void PlaytimeDataSaver::Update()
{
    if (m_skipFrame)
    {
        // The first frame after losing focus is left out, since its delta can span the time away.
        m_skipFrame = false;
        return;
    }
    if (m_playtimeData) TimeUnscaled += engine::Time::UnscaledDeltaTime();
    if (m_nextSecondsLimit > 0 && TimeUnscaled >= m_thisSessionGoalNext)
    {
        // Sent before PickNextMark, which overwrites the limit. The marks 5 and 15 do not ask for
        // a buffer flush; those from 60 up do. If one long frame passes several marks, only the
        // one waited for is reported.
        BrimletAnalytics::AnalyticsManager::CustomEvent("playtime", {{"time", m_nextSecondsLimit}},
                                                        m_nextSecondsLimit > 50);
        PickNextMark();
    }
}

void PlaytimeDataSaver::StoreRecord()
{
    if (!m_playtimeData) return;
    // The record in memory keeps the earlier runs only, so every store writes the right total.
    PlaytimeData copy(*m_playtimeData);
    // With 100 seconds from earlier runs, stores at 20 and 30 seconds write 120 and 130. Adding to
    // the member instead would make the second one 150.
    copy.prevSessionsPlaytime += TimeUnscaled;
    WriteStoredRecord(AM_PLAYTIME_DATA, copy.ToJson());
}

void PlaytimeDataSaver::OnApplicationFocus(bool focused)
{
    if (focused) return;
    m_skipFrame = true;
    StoreRecord();
}

void PlaytimeDataSaver::OnApplicationPause(bool paused)
{
    if (paused) StoreRecord();
}

void PlaytimeDataSaver::OnApplicationQuit()
{
    StoreRecord();
}

void PlaytimeDataSaver::SetTutorialComplete(bool complete)
{
    // Makes the call valid before Start, when the optional may still be empty. The change reaches
    // the store with the next StoreRecord.
    EnsureRecord();
    m_playtimeData->tutorialComplete = complete;
}

void PlaytimeDataSaver::UpdateInstallDate(const engine::DateTime& date)
{
    EnsureRecord();
    m_playtimeData->installDate = date;
}

// The lower mark belongs to the range: both 60 and 70 seconds give "[60..180]".
std::string PlaytimeDataSaver::GetRangeString() const
{
    const double total = TotalPlaytimeSec();
    for (std::size_t i = 1; i < m_secondsArray.size(); ++i)
        if (m_secondsArray[i] > total)
            return engine::Format("[{0}..{1}]", m_secondsArray[i - 1], m_secondsArray[i]);
    return engine::Format(">{0}]", m_secondsArray.back());
}

int PlaytimeDataSaver::GetNextInRange() const
{
    const double total = TotalPlaytimeSec();
    for (std::size_t i = 1; i < m_secondsArray.size(); ++i)
        if (m_secondsArray[i] > total) return m_secondsArray[i];
    return -1;
}

void PlaytimeDataSaver::OnAdWatched(const AdInfo* info)
{
    if (!info || info->AdType == AdsManager::EAdType::BANNER || !m_playtimeData) return;
    std::string name = AdsManager::ToString(info->AdType);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Any type that is neither banner nor rewarded counts as an inter.
    int& counter = info->AdType == AdsManager::EAdType::REWARDED ? m_playtimeData->rewardsCounter
                                                                 : m_playtimeData->intersCounter;
    const int old = counter++;
    // The suffix uses the count after this advert: old 0 gives "_1", old 19 gives "_20", and from
    // old 20 on it stays "_20+", which limits the number of event names.
    name += old >= 20 ? std::string("_20+") : std::string("_").append(std::to_string(counter));
    const bool internet = services::Services::Of(GetEngine()).Reachability().NetworkReachable();
    BrimletAnalytics::AnalyticsManager::CustomEvent(
        name, {{"playtime_range", GetRangeString()}, {"internet", internet}}, false);
}
} // namespace Brimlet
