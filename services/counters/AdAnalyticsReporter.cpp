/*
 * Turns the advert layer's "ad shown" event into saved totals and analytics events. OnAdShown
 * picks a counter by advert type; the counter raises its total in CounterSave, then sends the
 * total and any milestone it has reached.
 */
#include "services/counters/AdAnalyticsReporter.h"

#include "engine/Log.h"
#include "services/adverts/AdsManager.h"
#include "services/counters/CounterSave.h"
#include "services/counters/DayEventHelper.h"

using services::counters::CounterSave;

// The save library's in-memory document is the cache of both totals.
int RewardedEvent::Count()
{
    return CounterSave::GetInt(KEY, 0);
}
void RewardedEvent::SetCount(int count)
{
    CounterSave::Set(KEY, count);
}

// Even totals up to 20 are milestones: the 4th advert also sends "RV4", and "RV4d0" on the install
// day, while the 22nd sends only the running total.
void RewardedEvent::ReportEvent()
{
    const int n = Count() + 1;
    SetCount(n);
    engine::Log::Info("RewardedEvent: " + std::to_string(n));
    SendEvent("Rewarded_Video", n);
    if (n % 2 == 0 && n <= 20)
    {
        SendEvent("RV" + std::to_string(n), n);
        if (DayEventHelper::IsInstallDate()) SendEvent("RV" + std::to_string(n) + "d0", n);
    }
}

int IntersitialEvent::Count()
{
    return CounterSave::GetInt(KEY, 0);
}
void IntersitialEvent::SetCount(int count)
{
    CounterSave::Set(KEY, count);
}

// The two milestone rules are independent: on the install day the 10th sends both "IT10d0" and
// "IT10", the 5th only "IT5".
void IntersitialEvent::ReportEvent()
{
    const int n = Count() + 1;
    SetCount(n);
    SendEvent("Interstitial_Video", n);
    if (n % 2 == 0 && n <= 10 && DayEventHelper::IsInstallDate())
        SendEvent("IT" + std::to_string(n) + "d0", n);
    if (n % 5 == 0 && n <= 50) SendEvent("IT" + std::to_string(n), n);
}

namespace
{
engine::ScopedConnection& AdShown()
{
    static engine::ScopedConnection connection;
    return connection;
}
} // namespace

void AdAnalyticsReporter::Subscribe()
{
    // Dropping the old connection first keeps a repeated call from counting each advert twice.
    AdShown().Disconnect();
    AdShown() = Brimlet::AdsManager::e_onAdShown.Subscribe(&AdAnalyticsReporter::OnAdShown);
}

void AdAnalyticsReporter::Unsubscribe()
{
    AdShown().Disconnect();
}

// A null advert or one of another type is not counted.
void AdAnalyticsReporter::OnAdShown(const Brimlet::AdInfo* adInfo)
{
    if (!adInfo) return;
    if (adInfo->AdType == Brimlet::AdsManager::EAdType::REWARDED)
        RewardedEvent().ReportEvent();
    else if (adInfo->AdType == Brimlet::AdsManager::EAdType::INTER)
        IntersitialEvent().ReportEvent();
}
