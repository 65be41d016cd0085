// The advert layer and its mediation wrapper driven through the fake SDK: set-up with retries, keeping
// adverts loaded, and what each end of an advert tells the caller and the analytics.
#include "ServicesFixture.h"

#include <algorithm>

using Brimlet::AdLoadData;
using Brimlet::AdsManager;
using Outcome = services::testing::FakeMediation::ShowOutcome;
using services::AdKind;

namespace
{
// Writes callbacks and static events into one list, Seen, so a test compares the whole order in
// one go, such as the caller's callback coming before the "shown" event. Listening is declared
// after Seen, so the bag of subscriptions is destroyed before the list its handlers write to.
struct AdvertLayerTest : ServicesFixture
{
    // Everything the caller and the static events saw, in order.
    std::vector<std::string> Seen;
    engine::ConnectionBag Listening;
    void Listen()
    {
        // Builds one handler per event. An entry is the event's label followed by the advert's
        // Availability, so "available available" is the available event for an advert in that
        // state; a null info gives "available none". The label is kept as a bare pointer, so pass
        // string literals.
        auto info = [this](const char* what)
        {
            return [this, what](const Brimlet::AdInfo* i)
            { Seen.push_back(std::string(what) + (i ? " " + i->Availability : " none")); };
        };
        Listening += AdsManager::e_onAdAvailable.Subscribe(info("available"));
        Listening += AdsManager::e_onAdStarted.Subscribe(info("started"));
        Listening += AdsManager::e_onAdShown.Subscribe(info("shown"));
        // This event has its own signature, and the entry holds the placement instead of the
        // availability: a failed show at "revive" gives "display error revive".
        Listening += AdsManager::e_onAdDisplayError.Subscribe(
            [this](const Brimlet::MediationAdInfo*, const Brimlet::AdError&, AdsManager::EAdType,
                   const std::string& placement) { Seen.push_back("display error " + placement); });
    }
    AdsManager::Callback Record(const char* what)
    {
        // The returned callback runs after Record has returned and keeps only the pointer, so the
        // label must be a literal.
        return [this, what](bool ok) { Seen.push_back(std::string(what) + (ok ? " true" : " false")); };
    }
    // A ready layer with both kinds loaded.
    void Loaded()
    {
        MakeReadyLayer();
        E.Frames(3);
        // A failed ASSERT leaves only this helper. The calling test carries on, with Listen never
        // reached and Seen empty.
        ASSERT_TRUE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
        ASSERT_TRUE(AdsManager::HasLoadedAd(AdsManager::EAdType::INTER, false));
        Listen();
    }
};
} // namespace

TEST_F(AdvertLayerTest, InitialisationIsRetriedEveryTenSecondsAndOnlyTheFirstFailureIsReported)
{
    // Only two failures are queued. The third attempt finds the list used up and succeeds.
    Fakes.Mediation->InitResults = {services::MediationError{"no network", 7},
                                    services::MediationError{"still none", 7}};
    MakeReadyLayer();
    EXPECT_EQ(Fakes.Mediation->InitAttempts(), 1);
    E.Seconds(9.9);
    EXPECT_TRUE(
        Log.Contains(engine::LogLevel::Error, "[Brimlet] I got SdkInitializationFailedEvent 7: no network"));
    EXPECT_EQ(Fakes.Mediation->InitAttempts(), 1);
    // 9.9 s and 0.2 s make 10.1 s, just past the retry interval; another 10.1 s brings the third
    // attempt.
    E.Seconds(0.2);
    EXPECT_EQ(Fakes.Mediation->InitAttempts(), 2);
    EXPECT_FALSE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
    E.Seconds(10.1);
    EXPECT_EQ(Fakes.Mediation->InitAttempts(), 3);
    E.Frames(3);
    EXPECT_TRUE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
    int failed = 0, succeeded = 0;
    // Two attempts failed but just one init_failed may be counted, so a retry that fails again
    // adds no event. The success is still reported after it.
    for (const auto& e : Fakes.ProductAnalytics->Events)
        if (e.Name == "AdnexInit")
        {
            failed += e.Params.contains("init_failed");
            succeeded += e.Params.contains("init_success");
        }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded, 1);
}

TEST_F(AdvertLayerTest, BeforeTheSdkIsUpReadyChecksAnswerFalseWithAnErrorAndAskNoLoad)
{
    // Set-up neither succeeds nor fails here, so no retry helps and the advert objects stay null
    // for the whole test.
    Fakes.Mediation->NeverAnswer = true;
    MakeReadyLayer();
    EXPECT_FALSE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
    EXPECT_FALSE(AdsManager::HasLoadedAd(AdsManager::EAdType::INTER, false));
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "[Brimlet] Hold on! m_rewardedAd is NULL"));
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "[Brimlet] Hold on! m_interstitialAd is NULL"));
    E.Seconds(30);
    EXPECT_EQ(Fakes.Mediation->Loads(AdKind::Rewarded), 0);
    EXPECT_EQ(AdsManager::ShowRewarded(&Ads->Owner(), Record("cb"), "p"),
              AdsManager::EResultCode::NOT_LOADED);
}

TEST_F(AdvertLayerTest, ALoadIsAskedAgainOnlyWhenItsRequestIsOldEnough)
{
    struct Case
    {
        // Seconds before "now", which is 100 in every row. An empty value leaves lastRequestTime
        // at its default, and then no load is asked for.
        std::optional<double> RequestedAgo;
        bool Received;
        bool Asks;
    };
    const Case cases[] = {{std::nullopt, true, false},
                          {3, true, false},
                          {10, true, true},
                          {10, false, false},
                          {70, false, true}};
    for (const Case& c : cases)
    {
        AdLoadData d;
        // The age is turned into a time on the same clock: 3 s ago is 97. With the result
        // received, an age of 3 is too young and 10 is enough; without it, 10 still waits because
        // the limit is the 60 passed in, and 70 is past it.
        if (c.RequestedAgo) d.lastRequestTime = 100 - *c.RequestedAgo;
        d.receivedAdLoadResultEvent = c.Received;
        EXPECT_EQ(d.NeedAskForNewAd(100, 60), c.Asks) << c.RequestedAgo.value_or(-1) << " " << c.Received;
        if (c.Asks)
        {
            // The check changes state: answering true also clears the flag, so the new request
            // starts out as unanswered.
            EXPECT_FALSE(d.receivedAdLoadResultEvent);
        }
    }
}

TEST_F(AdvertLayerTest, NoFillIsRetriedByTheLoadCheckOnTheRunClockEvenWhenTheWallClockGoesBack)
{
    // Answers for successive rewarded loads: a failure with code 1, a failure with code 627, then
    // a fill. Each load uses up one.
    Fakes.Mediation->LoadResults[int(AdKind::Rewarded)] = {{false, 1}, {false, 627}, {true, 0}};
    MakeReadyLayer();
    E.Frames(3);
    EXPECT_EQ(Fakes.Mediation->Loads(AdKind::Rewarded), 1);
    EXPECT_FALSE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
    // If ages were taken from the wall clock, the last request would now lie five hours ahead and
    // the retry would not come within this test.
    E.Clock->Advance(-std::chrono::hours(5));
    // The check runs every 5 s; a request must be more than 5 s old: the second load comes at 10 s.
    E.Seconds(10);
    EXPECT_EQ(Fakes.Mediation->Loads(AdKind::Rewarded), 2);
    // Code 627 waits for the long delay.
    E.Seconds(50);
    EXPECT_EQ(Fakes.Mediation->Loads(AdKind::Rewarded), 2);
    // At 60 s the second request is about 50 s old and still waits. These 11 s take it past the 60
    // s delay, and the third load fills.
    E.Seconds(11);
    EXPECT_EQ(Fakes.Mediation->Loads(AdKind::Rewarded), 3);
    E.Frames(2);
    EXPECT_TRUE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
    EXPECT_EQ(Fakes.Mediation->Loads(AdKind::Interstitial), 1) << "the interstitial filled at once";
}

TEST_F(AdvertLayerTest, EachEndOfARewardedAdvertCallsBackOnceAndReportsIt)
{
    struct Case
    {
        Outcome Show;
        std::vector<std::string> Seen;
    };
    std::vector<Case> cases = {
        {Outcome::Watched, {"available available", "started available", "cb true", "shown watched"}},
        {Outcome::ClosedEarly, {"available available", "started available", "cb false", "shown canceled"}},
        {Outcome::DisplayFailure,
         {"available available", "started available", "display error revive", "cb false", "shown canceled"}},
        {Outcome::NeverEnds, {"available available", "started available"}},
        // Readiness lapsed between the check and the show: ended at once as a display failure.
        {Outcome::NotShown,
         {"available available", "started available", "display error revive", "cb false", "shown canceled"}},
    };
    // Outcomes in order on one layer; the one that never ends goes last, as its advert stays current.
    std::sort(cases.begin(), cases.end(),
              [](const Case& a, const Case& b)
              { return a.Show != Outcome::NeverEnds && b.Show == Outcome::NeverEnds; });
    Loaded();
    // Queued from the sorted list that the next loop walks, so each show meets its own expectation
    // even though std::sort may reorder rows that compare equal.
    for (const Case& c : cases)
        Fakes.Mediation->ShowOutcomes.push_back(c.Show);
    for (const Case& c : cases)
    {
        E.Seconds(12); // the next advert loads
        ASSERT_TRUE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
        Seen.clear();
        // OK says only that the show was taken on. DisplayFailure and NotShown return it too, and
        // tell of the failure through the events and a false callback.
        EXPECT_EQ(AdsManager::ShowRewarded(&Ads->Owner(), Record("cb"), "revive"),
                  AdsManager::EResultCode::OK);
        E.Frames(3);
        // Comparing the whole list also catches a second callback or a stray event.
        EXPECT_EQ(Seen, c.Seen) << int(c.Show);
    }
    EXPECT_NE(Ads->CurrentAdInfo(), nullptr) << "an advert that never ends stays current";
}

TEST_F(AdvertLayerTest, InterstitialsEndOnTheDismissedPathAndHonourTheSwitchAndTheCooldown)
{
    Loaded();
    Fakes.Mediation->ShowOutcomes = {Outcome::Watched, Outcome::DisplayFailure, Outcome::NotShown};
    Brimlet::ICDData none;
    // With all three cooldowns at zero, the three shows can follow one another without being
    // refused.
    none.cooldownGeneral = none.cooldownSession = none.cooldownBetween = 0;
    AdsManager::UpdateICDData(none);
    // Unlike a rewarded advert, an interstitial that fails to display still calls back with true
    // and ends as "shown available", so the caller's flow goes on whatever happened to the advert.
    const std::vector<std::vector<std::string>> expected = {
        {"available available", "started available", "cb true", "shown available"},
        {"available available", "started available", "display error inter", "cb true", "shown available"},
        {"available available", "started available", "display error inter", "cb true", "shown available"},
    };
    for (const auto& want : expected)
    {
        E.Seconds(12);
        Seen.clear();
        ASSERT_EQ(AdsManager::ShowInter(&Ads->Owner(), Record("cb"), "inter"), AdsManager::EResultCode::OK);
        E.Frames(3);
        EXPECT_EQ(Seen, want);
    }
    Brimlet::ICDData rules;
    rules.cooldownGeneral = 0;
    rules.cooldownSession = 0;
    rules.cooldownBetween = 30;
    AdsManager::UpdateICDData(rules);
    // Even with the 12 s below added, about 22 s have passed since the last show, less than the 30
    // in cooldownBetween.
    Brimlet::PlaytimeDataSaver::TimeUnscaled += 10;
    E.Seconds(12);
    EXPECT_EQ(AdsManager::ShowInter("inter"), AdsManager::EResultCode::ON_COOLDOWN);
    // The cooldown is still running at this point, so getting ADS_FREE shows that the switch is
    // checked before the cooldown.
    Ads->m_intersOn = false;
    EXPECT_EQ(AdsManager::ShowInter("inter"), AdsManager::EResultCode::ADS_FREE);
}

TEST_F(AdvertLayerTest, NotLoadedProbesTheNetworkAndAGoneOwnerDropsItsCallback)
{
    Fakes.Mediation->LoadResults[int(AdKind::Rewarded)] = {{false, 1}, {false, 1}, {false, 1}};
    MakeReadyLayer();
    E.Frames(3);
    // Must be set before the show, because a NOT_LOADED answer is what sets off the network probe.
    // Its result is read a few frames later.
    Fakes.WebProbe->Result.ConnectionError = true;
    EXPECT_EQ(AdsManager::ShowRewarded(&Ads->Owner(), nullptr, "p"), AdsManager::EResultCode::NOT_LOADED);
    E.Frames(2);
    EXPECT_EQ(Fakes.WebProbe->Count("Head"), 1);
    EXPECT_FALSE(Ads->m_hasInternet);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "[Brimlet] Some problem with connection."));

    // Drops the failures not yet used, so the next load fills.
    Fakes.Mediation->LoadResults[int(AdKind::Rewarded)].clear();
    E.Seconds(12);
    ASSERT_TRUE(AdsManager::HasLoadedAd(AdsManager::EAdType::REWARDED, false));
    engine::GameObject* owner = E->CreateObject("Owner");
    bool called = false;
    ASSERT_EQ(AdsManager::ShowRewarded(
                  owner, [&](bool) { called = true; }, "p"),
              AdsManager::EResultCode::OK);
    // Destroyed after the show was accepted but before it ends. The callback is dropped with a
    // warning, yet the advert itself is still finished and CurrentAdInfo returns to null.
    E->DestroyImmediate(owner);
    E.Frames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "[Brimlet] Ads Instigator was destroyed or nulled"));
    EXPECT_EQ(Ads->CurrentAdInfo(), nullptr);
}

TEST_F(AdvertLayerTest, TheAdvertEventsReachTheAnalytics)
{
    Loaded();
    // A failed show covers all five names at once: it raises the display error and still ends with
    // the watch event, while the loaded event dates from the set-up.
    Fakes.Mediation->ShowOutcomes = {Outcome::DisplayFailure};
    AdsManager::ShowRewarded(&Ads->Owner(), nullptr, "revive");
    E.Frames(3);
    for (const char* name : {"video_ads_loaded", "video_ads_available", "video_ads_started",
                             "ad_display_error", "video_ads_watch"})
        EXPECT_NE(Fakes.ProductAnalytics->Find(name), nullptr) << name;
}
