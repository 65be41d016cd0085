#pragma once
// Advert counters: after every rewarded advert (watched or closed early) and every dismissed
// interstitial the running total goes out ("Rewarded_Video", "Interstitial_Video") with a few
// milestone events. The totals live in the save file under bare keys.
#include "services/counters/EventSender.h"

namespace Brimlet
{
struct AdInfo;
}

class RewardedEvent : public EventSender
{
public:
    static constexpr const char* KEY = "REWARDED_EVENT_COUNT";
    static int Count();
    static void SetCount(int count);
    void ReportEvent() override;
};

class IntersitialEvent : public EventSender
{
public:
    static constexpr const char* KEY = "INTERSTITIAL_EVENT_COUNT";
    static int Count();
    static void SetCount(int count);
    void ReportEvent() override;
};

struct AdAnalyticsReporter
{
    // Once before the first scene; never hooked twice.
    static void Subscribe();
    static void Unsubscribe();
    static void OnAdShown(const Brimlet::AdInfo* adInfo);
};
