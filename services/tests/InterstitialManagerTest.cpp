// When an interstitial becomes due: by the player's fights and by a countdown in white-listed states,
// and what showing one counts.
#include "GameSideFixture.h"
#include "framework/events/GlobalEventStatistics.h"
#include "framework/states/GameStateHandler.h"
#include "framework/tests/Harness.h"
#include "services/gameads/ADSInterstitialManager.h"
#include "services/gameads/RewardADManager.h"

using Tavrin::SDK::ADSInterstitialManager;
using Tavrin::SDK::RewardADManager;

namespace
{
// Puts the manager under test on one host and what it listens to on another: the state handler,
// the bus and the fight statistics. Tests drive it through Fight and Menu and read Requests, which
// goes up by one for each raise of OnInterstitialRequested.
struct InterstitialManager : GameSideFixture
{
    // Sets the manager's fields before Start, since the hosts stay switched off until then and it
    // should wake with its settings in place. Requests by fights begin at the fight count in start
    // and come period fights apart; onCutsceneEnd moves the trigger from the fight to the end of
    // its cutscene.
    void Build(int start, int period, bool onCutsceneEnd = false)
    {
        MakeReadyLayer();
        E.Frames(3);
        EntitySystem* host = AddHost("Entities");
        Source = Add<testkit::NamedSource>(host);
        States = Add<Tavrin::GameStates::GameStateHandler>(host);
        // Menu leads to itself on "menu", so a second Menu call can swap the sub-state without
        // closing the menu first. Battle is left by "close" alone.
        States->SetStateGraph(
            testkit::MakeGraph({{"start", "Idle"},
                                {"nodes",
                                 {{{"name", "Idle"}, {"to", {{"menu", "Menu"}, {"battle", "Battle"}}}},
                                  {{"name", "Menu"}, {"to", {{"menu", "Menu"}, {"close", "Idle"}}}},
                                  {{"name", "Battle"}, {"to", {{"close", "Idle"}}}}}}}));
        Bus = Add<FakeBus>(host);
        Add<Tavrin::Gameplay::GlobalEventStatistics>(host);
        EntitySystem* sdk = AddHost("SDK");
        Rewards = Add<RewardADManager>(sdk);
        Inters = Add<ADSInterstitialManager>(sdk);
        Inters->_startAdvertiseShowFights = start;
        Inters->_advertiseShowPeriod = period;
        Inters->_onEndFightCutscene = onCutsceneEnd;
        // Two seconds is short enough to run out within a test, and the checks on Timer compare
        // with this value.
        Inters->_adTimer = 2;
        // These names must match node names in the graph above. Battle is not among them, which
        // gives the tests a state where the countdown stands still.
        Inters->_whiteListStates = {"Idle", "Menu"};
        Inters->_exceptionTimerSubStates = {"reward_loading_panel"};
        Start();
        ASSERT_TRUE(Registry->Failure().empty()) << Registry->Failure();
        Requested = Inters->OnInterstitialRequested.Subscribe([this] { Requests++; });
    }
    void Fight() { Bus->Raise("player_fight", {}); }
    void Menu(const std::string& name)
    {
        // The data lives on the stack and is passed by address, so the pointer is good only until
        // Raise returns.
        Tavrin::GameStates::StateData data{{"sub_state", name}};
        Source->Raise("menu", &data);
    }
    static int Inters_() { return engine::GamePrefs::Get().GetInt(ADSInterstitialManager::INTERS_KEY, 0); }

    testkit::NamedSource* Source = nullptr;
    Tavrin::GameStates::GameStateHandler* States = nullptr;
    FakeBus* Bus = nullptr;
    RewardADManager* Rewards = nullptr;
    ADSInterstitialManager* Inters = nullptr;
    int Requests = 0;
    engine::ScopedConnection Requested;
};
} // namespace

// With a start of 3 and a period of 2, requests come at fights 3, 5 and 7, so the total after each
// of the seven fights is 0, 0, 1, 1, 2, 2, 3 and the next one is due at fight 9.
TEST_F(InterstitialManager, FightsFromTheStartCountOnEveryPeriod)
{
    Build(3, 2);
    std::vector<int> requestsAfter;
    for (int fight = 1; fight <= 7; ++fight)
    {
        Fight();
        requestsAfter.push_back(Requests);
    }
    EXPECT_EQ(requestsAfter, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(Inters->NextAdvertiseFight(), 9);
    Bus->Raise("player_fight_cutscene_end");
    EXPECT_EQ(Requests, 3) << "only the configured code counts";
}

TEST_F(InterstitialManager, AtTheCutsceneEndWhenSoConfigured)
{
    Build(1, 1, true);
    Fight();
    EXPECT_EQ(Requests, 0);
    Bus->Raise("player_fight_cutscene_end");
    EXPECT_EQ(Requests, 1);
}

// The countdown has to hold its value, not just stay silent, while it may not run: Timer still
// reads the full 2 s after waits of 3 s.
TEST_F(InterstitialManager, TheCountdownRunsOnlyInWhiteListedStatesFromTheStartFightCount)
{
    Build(1, 5);
    E.Seconds(3);
    EXPECT_EQ(Requests, 0) << "below the start fight count";
    EXPECT_FLOAT_EQ(Inters->Timer(), 2);
    // One fight reaches the start count of 1 and so frees the countdown, while the period of 5
    // keeps the fight from making a request itself.
    Fight();
    Source->Raise("battle");
    E.Seconds(3);
    EXPECT_EQ(Requests, 0) << "not a white-listed state";
    Source->Raise("close");
    Menu("reward_loading_panel");
    E.Seconds(3);
    EXPECT_EQ(Requests, 0) << "an excepted menu";
    EXPECT_FLOAT_EQ(Inters->Timer(), 2);
    // Same state, different sub-state: the countdown runs again. One second takes it from 2 to
    // about 1, and 1.1 s more carries it past zero, which makes the request and starts it again
    // near 2. The bounds leave room for a few frames.
    Menu("settings");
    E.Seconds(1);
    EXPECT_LT(Inters->Timer(), 1.1f);
    E.Seconds(1.1);
    EXPECT_EQ(Requests, 1);
    EXPECT_GT(Inters->Timer(), 1.8f) << "started again";
}

// A start of 0 lets the countdown run before any fight. Each round waits one second of the two, so
// it cannot run out by itself and a reading of 2 must come from the action.
TEST_F(InterstitialManager, AWatchedRewardedAFightRequestAndAShowEachRestartTheCountdown)
{
    Build(0, 1);
    const std::vector<std::pair<const char*, std::function<void()>>> restarts = {
        {"a watched rewarded advert", [this] { Rewards->OnRewardShown.Raise(1); }},
        {"a fight", [this] { Fight(); }},
        {"a show", [this] { Inters->ShowInterstitial(); }},
    };
    for (const auto& [what, restart] : restarts)
    {
        SCOPED_TRACE(what);
        E.Seconds(1);
        ASSERT_LT(Inters->Timer(), 1.1f);
        restart();
        EXPECT_FLOAT_EQ(Inters->Timer(), 2);
    }
}

// A dropped request is not made up for later: the next due fight moves from 2 to 3 while nothing
// is sent, and the third fight brings one request, not three.
TEST_F(InterstitialManager, WithoutNetworkOrInTheNoAdsModeTheRequestIsDroppedAndTheCountsMoveOn)
{
    Build(1, 1);
    Fakes.Reachability->Reachable = false;
    Fight();
    EXPECT_EQ(Requests, 0);
    EXPECT_EQ(Inters->NextAdvertiseFight(), 2);
    Fakes.Reachability->Reachable = true;
    Inters->SetCheatMode(true);
    Fight();
    EXPECT_EQ(Requests, 0);
    EXPECT_EQ(Inters->NextAdvertiseFight(), 3);
    Inters->SetCheatMode(false);
    Fight();
    EXPECT_EQ(Requests, 1);
}

TEST_F(InterstitialManager, OnlyAShownInterstitialIsCounted)
{
    Build(0, 1);
    std::vector<int> shown;
    engine::ScopedConnection c = Inters->OnInterstitialShown.Subscribe([&](int n) { shown.push_back(n); });
    // The refused show leaves the count at 0 but still restarts the countdown.
    Inters->ShowInterstitial(); // within the run's first 30 s: the cooldown rules refuse it
    EXPECT_EQ(Inters_(), 0);
    EXPECT_FLOAT_EQ(Inters->Timer(), 2);
    Inters->_adTimer = 100; // no countdown requests meanwhile
    E.Seconds(31);
    Inters->ShowInterstitial();
    EXPECT_EQ(Fakes.Mediation->Count("Show interstitial"), 1);
    E.Seconds(1);
    Brimlet::AdsManager::Instance()->m_intersOn = false; // switched off: counted all the same
    Inters->ShowInterstitial();
    EXPECT_EQ(Inters_(), 2);
    // The event carries the running total, the same figure that is stored under INTERS_KEY.
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
}
