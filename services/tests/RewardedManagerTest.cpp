// Rewarded-advert requests served in one place: by tickets, in the developer no-ads mode, or by an
// advert through the advert layer over the fake mediation SDK.
#include "GameSideFixture.h"
#include "conquest/currency/Wallet.h"
#include "screens/dialogs/AdvertPanels.h"
#include "services/counters/AdsLoadedObserver.h"
#include "services/gameads/RewardADManager.h"
#include "services/gameads/WatchADButtonData.h"

using Outcome = services::testing::FakeMediation::ShowOutcome;
using Tavrin::Gameplay::Currency::ResourceType;
using Tavrin::Gameplay::Currency::Wallet;
using Tavrin::SDK::AdRequest;
using Tavrin::SDK::RewardADManager;

namespace
{
// A feature that grants something for an advert.
struct Requester : Tavrin::SDK::IRewardADRequestable, IEntityComponent
{
    ENGINE_TYPE_INLINE(Requester, engine::Reflected, "tests.Requester")
    engine::Event<const std::shared_ptr<AdRequest>&> Requests;
    engine::Event<const std::shared_ptr<AdRequest>&>& OnRewardADRequest() override { return Requests; }
    std::vector<std::string> Granted;
    // Sends a request whose reward adds the placement to Granted. The reward may come many frames
    // after Ask has returned, so the closure holds its own copy of the placement, and the request
    // is shared with whoever listens.
    void Ask(const std::string& placement)
    {
        auto request = std::make_shared<AdRequest>(placement);
        request->OnReward = [this, placement] { Granted.push_back(placement); };
        Requests.Raise(request);
    }
};

// Puts a feature that asks and the manager that serves it on separate hosts, over a ready advert
// layer. Tests call Ask, step frames and then compare what was granted, spent, shown and counted.
struct RewardedManager : GameSideFixture
{
    // Makes sure a rewarded advert is loaded before anything is asked, then sets the price, panel
    // and mode before Start switches the hosts on. The price is in tickets.
    void Build(float price = 1, bool cheat = false)
    {
        MakeReadyLayer();
        E.Frames(3);
        ASSERT_TRUE(Brimlet::AdsManager::HasLoadedAd(Brimlet::AdsManager::EAdType::REWARDED, false));
        engine::GameObject* panel = E->CreateObject("RewardLoadingPanel");
        Loading = panel->AddComponent<Tavrin::UI::RewardLoadingPanel>();
        // The panel starts hidden, because LoadingUp reads its active flag and has to be false
        // until an advert is asked for.
        panel->SetActive(false);
        EntitySystem* features = AddHost("Features");
        Feature = Add<Requester>(features);
        EntitySystem* sdk = AddHost("SDK");
        Manager = Add<RewardADManager>(sdk);
        Manager->_skipPrice = Tavrin::Gameplay::Base::BigNumber(price);
        Manager->_loadingPanel = Loading;
        Manager->SetCheatMode(cheat);
        Start();
        ASSERT_TRUE(Registry->Failure().empty()) << Registry->Failure();
        Shown = Manager->OnRewardShown.Subscribe([this](int total) { Totals.push_back(total); });
    }
    // Sets the balance rather than adding to it, so a test can call it again to reach an exact
    // number.
    static Wallet& Tickets(float n)
    {
        Wallet& w = *Wallet::Instance();
        w.Set(ResourceType::Advertise_skip, Tavrin::Gameplay::Base::BigNumber(n));
        return w;
    }
    static float TicketsLeft()
    {
        return Wallet::Instance()->Get(ResourceType::Advertise_skip).Value().Number();
    }
    // Counts the calls to show an advert, including those that end early or fail to display;
    // Watched counts just the adverts seen to the end.
    int AdvertsShown() const { return Fakes.Mediation->Count("Show rewarded"); }
    static int Watched() { return engine::GamePrefs::Get().GetInt(RewardADManager::REWARD_ADS_KEY, 0); }
    bool LoadingUp() const { return Loading->Owner().ActiveSelf(); }
    // The wrapper asks for the next advert only every few seconds: have it loaded now.
    void NextAdvertLoaded() { Fakes.Mediation->Ready[0] = true; }

    Requester* Feature = nullptr;
    RewardADManager* Manager = nullptr;
    Tavrin::UI::RewardLoadingPanel* Loading = nullptr;
    std::vector<int> Totals;
    engine::ScopedConnection Shown;
};
} // namespace

namespace
{
// One row of the table below. The rows are filled by position, so the order of the fields must
// stay in step with them.
struct ServeCase
{
    const char* Name;
    float Price, Tickets;
    bool Cheat;
    float TicketsAfter;
    int Adverts, WatchedAfter;
};
// GoogleTest prints the parameter through this operator, so a failure shows the case by its name
// and not as raw bytes.
std::ostream& operator<<(std::ostream& os, const ServeCase& c)
{
    return os << c.Name;
}
struct Serving : RewardedManager, ::testing::WithParamInterface<ServeCase>
{
};
} // namespace

// The reward is granted once whichever way the request is served. The stored count and the number
// of OnRewardShown events move together, and only for an advert.
TEST_P(Serving, TicketsTheNoAdsModeOrAnAdvertServeTheRequest)
{
    const ServeCase& c = GetParam();
    Build(c.Price, c.Cheat);
    Tickets(c.Tickets);
    Feature->Ask("unit_upgrade");
    E.Frames(3);
    EXPECT_EQ(Feature->Granted, (std::vector<std::string>{"unit_upgrade"}));
    EXPECT_FLOAT_EQ(TicketsLeft(), c.TicketsAfter);
    EXPECT_EQ(AdvertsShown(), c.Adverts);
    EXPECT_EQ(Watched(), c.WatchedAfter);
    EXPECT_EQ(Totals.size(), size_t(c.WatchedAfter));
    EXPECT_FALSE(LoadingUp());
}

// A balance equal to the price is enough: 2 of 2 leaves 0. With 1 of 2 the ticket is kept and an
// advert runs. A price of 0 is covered by an empty wallet. In the no-ads mode, tickets are still
// spent when there are enough, so 3 become 2, and without them the reward is free.
INSTANTIATE_TEST_SUITE_P(Requests, Serving,
                         ::testing::Values(ServeCase{"exactly the price in tickets", 2, 2, false, 0, 0, 0},
                                           ServeCase{"fewer tickets than the price", 2, 1, false, 1, 1, 1},
                                           ServeCase{"a price of 0", 0, 0, false, 0, 0, 0},
                                           ServeCase{"no-ads mode without tickets", 1, 0, true, 0, 0, 0},
                                           ServeCase{"no-ads mode with tickets", 1, 3, true, 2, 0, 0}));

TEST_F(RewardedManager, AnAdvertShowsTheLoadingPanelUntilItEndsAndCountsEachWatchedOne)
{
    Build();
    // Five frames of waiting leave time to see the panel up and the request pending, with no
    // reward granted yet. Six frames are then enough for the answer.
    Fakes.Mediation->AnswerFrames = 5;
    Feature->Ask("nuke");
    EXPECT_TRUE(LoadingUp());
    EXPECT_TRUE(Manager->AdvertPending());
    EXPECT_TRUE(Feature->Granted.empty());
    E.Frames(6);
    EXPECT_FALSE(LoadingUp());
    EXPECT_EQ(Feature->Granted, (std::vector<std::string>{"nuke"}));
    NextAdvertLoaded();
    Feature->Ask("inspect_region");
    E.Frames(8);
    // The event carries the running total, so the second advert reports 2 and not 1.
    EXPECT_EQ(Totals, (std::vector<int>{1, 2}));
    EXPECT_EQ(Watched(), 2);
}

TEST_F(RewardedManager, AnAdvertClosedEarlyOrNotLoadedGrantsNothing)
{
    Build();
    // Used up in order, one for each show: the first advert is closed early, the second fails to
    // display. Both reach the mediation, but neither may grant or count anything, and the pending
    // state has to end or later requests would be refused.
    Fakes.Mediation->ShowOutcomes = {Outcome::ClosedEarly, Outcome::DisplayFailure};
    Feature->Ask("nuke");
    E.Frames(3);
    NextAdvertLoaded();
    Feature->Ask("nuke");
    E.Frames(3);
    EXPECT_EQ(AdvertsShown(), 2);
    EXPECT_TRUE(Feature->Granted.empty());
    EXPECT_EQ(Watched(), 0);
    EXPECT_FALSE(LoadingUp());
    EXPECT_FALSE(Manager->AdvertPending());

    // With nothing loaded and no load to wait for, the request has to fail inside Ask, so the
    // panel is checked without stepping a frame.
    Fakes.Mediation->Ready[0] = false;
    Fakes.Mediation->NeverAnswer = true; // no new load either
    Feature->Ask("nuke");
    EXPECT_FALSE(LoadingUp()) << "closed at once";
    EXPECT_TRUE(Feature->Granted.empty());
}

// The second request is refused, not queued: after the advert ends, "unit_upgrade" has still not
// been granted. The one paid with a ticket is granted at once, before "nuke", and does not touch
// the pending advert or the total, which ends at 1.
TEST_F(RewardedManager, ARequestForAnAdvertWhileOneIsShowingIsRefusedAndTheFirstKeepsItsReward)
{
    Build();
    Fakes.Mediation->AnswerFrames = 10;
    Feature->Ask("nuke");
    ASSERT_TRUE(Manager->AdvertPending());
    Feature->Ask("unit_upgrade");
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "the request for \"unit_upgrade\" is refused"));
    EXPECT_EQ(AdvertsShown(), 1);
    // Tickets need no advert, so they still serve a request meanwhile.
    Tickets(1);
    Feature->Ask("daily_reward");
    EXPECT_EQ(Feature->Granted, (std::vector<std::string>{"daily_reward"}));
    E.Frames(12);
    EXPECT_EQ(Feature->Granted, (std::vector<std::string>{"daily_reward", "nuke"}));
    EXPECT_EQ(Totals, (std::vector<int>{1}));
    EXPECT_FALSE(Manager->AdvertPending());
}

// The mode is switched on while the first advert is still open. The new request is granted inside
// Ask, with no frame stepped, and "nuke" is still waiting at the end.
TEST_F(RewardedManager, TheNoAdsModeIsNotHeldBackByAShowingAdvert)
{
    Build();
    Fakes.Mediation->AnswerFrames = 10;
    Feature->Ask("nuke");
    Manager->SetCheatMode(true);
    Feature->Ask("unit_upgrade");
    EXPECT_EQ(Feature->Granted, (std::vector<std::string>{"unit_upgrade"}));
}

// At a price of 2, the first request finds no tickets and is served by an advert. It stays current
// after its reward, so UseSkip with one ticket starts a second advert for the same request. That
// gives a second reward, and the ticket is still there at the end.
TEST_F(RewardedManager, UseSkipWithoutEnoughTicketsFallsBackToTheAdvertAndNothingRunsWithoutARequest)
{
    Build(2);
    Manager->UseSkip();
    Manager->WatchAD();
    EXPECT_EQ(AdvertsShown(), 0) << "no current request";

    Fakes.Mediation->AnswerFrames = 5;
    Tickets(0);
    Feature->Ask("skin_offer"); // an advert: the request stays current
    E.Frames(6);
    ASSERT_EQ(Feature->Granted.size(), 1u);
    NextAdvertLoaded();
    Tickets(1);
    Manager->UseSkip(); // the skip dialog's button, one ticket short
    EXPECT_EQ(AdvertsShown(), 2);
    EXPECT_EQ(Feature->Granted.size(), 1u) << "no reward before the advert ends";
    E.Frames(6);
    EXPECT_EQ(Feature->Granted.size(), 2u);
    EXPECT_FLOAT_EQ(TicketsLeft(), 1);
}

// Needs neither Build nor Start, as the button reads the wallet directly. Its sprites are set
// before the first frame, which lets the component start; after that the icon changes within the
// Tickets call.
TEST_F(RewardedManager, AdvertButtonsShowATicketWhileTheWalletHoldsOne)
{
    engine::GameObject* button = E->CreateObject("WatchAD");
    auto* icon = button->AddComponent<engine::ui::Image>();
    auto* data = button->AddComponent<Tavrin::UI::WatchADButtonData>();
    data->_iconImage = icon;
    data->_adIcon = engine::ui::LoadSprite(E->GetAssets(), "Sprites/Ui#advert");
    data->_skipIcon = engine::ui::LoadSprite(E->GetAssets(), "Sprites/Ui#gift");
    Tickets(0);
    E.Frames(1);
    EXPECT_EQ(icon->GetSprite(), data->_adIcon);
    Tickets(1);
    EXPECT_EQ(icon->GetSprite(), data->_skipIcon) << "follows the wallet";
    Tickets(0);
    EXPECT_EQ(icon->GetSprite(), data->_adIcon);
}

// The indicator follows the state while it runs: once the advert is no longer ready, the next
// frame turns the icon from green to red.
TEST_F(RewardedManager, TheDeveloperIndicatorIsGreenWhileAnAdvertOfItsKindIsLoaded)
{
    Build();
    engine::GameObject* o = E->CreateObject("AdsLoaded");
    auto* icon = o->AddComponent<engine::ui::Image>();
    auto* observer = o->AddComponent<AdsLoadedObserver>();
    observer->_icon = icon;
    observer->_type = AdsLoadedObserver::ADTYPE::Rewarded;
    E.Frames(1);
    EXPECT_EQ(icon->ImageColor, engine::Color(0, 1, 0, 1));
    Fakes.Mediation->Ready[0] = false;
    E.Frames(1);
    EXPECT_EQ(icon->ImageColor, engine::Color(1, 0, 0, 1));
    // An interstitial also needs the cooldown rules' leave: none in the run's first 30 s.
    observer->_type = AdsLoadedObserver::ADTYPE::Inter;
    E.Frames(1);
    EXPECT_EQ(icon->ImageColor, engine::Color(1, 0, 0, 1));
}
