// One attack on the real main scene, from the tap to the save: the country is approved, a neighbouring
// region of another country is tapped, the attack button fights it from the capital, the fight plays,
// the result panel shows, and the next start holds the outcome.
#include "app/Game.h"
#include "app/tests/PlayableCountry.h"
#include "app/tests/PlayerSave.h"
#include "conquest/battles/BattleHandler.h"
#include "conquest/battles/PlayerBattleHandler.h"
#include "conquest/currency/Wallet.h"
#include "conquest/events/EventManager.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "conquest/rebellions/RebellionHandler.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "framework/cutscenes/CutsceneSystem.h"
#include "framework/save/SaveLoad.h"
#include "framework/states/GameStateHandler.h"
#include "framework/ui/AttackMenuBase.h"
#include "screens/countryselect/PlayerCountryHandlerView.h"
#include "screens/dialogs/InformationPanel.h"
#include "screens/results/WinLosePanel.h"
#include "world/battles/BattleVisual.h"
#include "world/buildings/BuildingsHandler.h"
#include "world/model/Conquer.h"
#include "world/model/CountryExceptor.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Rebel.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay;
using Countries::ICountry;
using Countries::IRegion;

namespace
{
using Levels = std::array<int, 3>;

// Returns a copy in the order of the army slots, so levels taken before a battle can be compared
// with those after it. The region must have at least three armies.
Levels LevelsOf(const IRegion& region)
{
    return {region.Armies()[0]->Level(), region.Armies()[1]->Level(), region.Armies()[2]->Level()};
}

// Nothing is loaded by construction: the pointers are null until Load or StartWithCapital has run.
// Both subscriptions write into Codes, which lets a test check the order of state changes and
// gameplay codes against each other.
struct ScenarioPlayerBattle : ::testing::Test
{
    void Load()
    {
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        E->LoadScene("Main");
        E.Frames(2);
        auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        Player = entities->GetEntityComponent<Controllers::PlayerCountryHandler>();
        Menu = entities->GetEntityComponent<Controllers::PlayerBattleHandler>();
        States = entities->GetEntityComponent<Tavrin::GameStates::GameStateHandler>();
        auto* planet = E->Find("Planet")->GetComponent<Planet::PlanetSystem>();
        Registry = planet->GetEntityComponent<Planet::CountryHandler>();
        Visual = planet->GetEntityComponent<Planet::BattleVisual>();
        // Drops what an earlier session recorded, so the list starts with this load.
        Codes.clear();
        _codes =
            entities->GetEntityComponent<Controllers::GameplayEventTracker>()->OnEventTriggered.Subscribe(
                [this](const std::string& code, const EventArgs&) { Codes.push_back(code); });
        // The prefix keeps state names apart from gameplay codes in the shared list.
        _states = States->OnGameStateChanged.Subscribe([this](const std::string& s)
                                                       { Codes.push_back("state:" + s); });
    }
    void Restart()
    {
        // The listeners are cut before the engine that owns their events is replaced. After a
        // restart every country and region pointer taken earlier is stale; tests carry keys across
        // and look the objects up again.
        _codes.Disconnect();
        _states.Disconnect();
        apptest::RestartEngine(E);
        Load();
    }
    // Approves a country, gives its capital the fixture's army levels and explores its nearest neighbour
    // with armies (as an inspection would: the fight is shown only in explored regions), then starts
    // again from the save.
    void StartWithCapital(const Levels& levels)
    {
        Load();
        ICountry* chosen = apptest::FirstPlayableCountry(*Registry);
        ASSERT_NE(chosen, nullptr);
        E->Find("EntitySystem")
            ->GetComponent<EntitySystem>()
            ->GetEntityComponent<Controllers::PlayerCountryHandlerView>()
            ->ElementCountrySelected(chosen->Key());
        // Must come before the call to Neighbour, which asks for the player's country.
        Player->ApprovePlayerCountry();
        auto capital = chosen->Capital();
        for (int i = 0; i < 3; ++i)
            capital->Armies()[size_t(i)]->SetLevel(levels[size_t(i)]);
        // Sent once, after all three levels are set, so listeners do not meet a half-changed
        // capital.
        capital->TriggerChangeEvent();
        IRegion* target = Neighbour(true);
        ASSERT_NE(target, nullptr);
        Registry->Explore(target->Key());
        target->TriggerChangeEvent();
        // Time for the changes to reach the save file; the restart below reads them back from
        // there.
        E.Seconds(1);
        Restart();
        ASSERT_NE(Player->PlayerCountry(), nullptr);
        // Confirms that levels and exploration came through the save. Without them a battle test
        // could fail for a reason that has nothing to do with battles.
        ASSERT_EQ(LevelsOf(*Player->PlayerCountry()->Capital()), levels);
        ASSERT_TRUE(Neighbour(true)->Explored());
    }
    // The nearest region of a selectable foreign country whose armies are (or are not) all at 0.
    IRegion* Neighbour(bool withArmies) const
    {
        // Walks the regions in the order the registry gives and takes the first that fits, or null
        // if none does. The answer follows present ownership: once the player has won a region it
        // is no longer offered, so tests keep the pointer from before the attack.
        ICountry* player = Player->PlayerCountry();
        for (IRegion* r : Registry->GetClosestRegionsTo(player, 1))
        {
            ICountry* owner = Registry->GetCountryByRegion(r);
            if (owner == player || Countries::CountryExceptor::IsVoidlistedByName(owner->Key())) continue;
            const Levels l = LevelsOf(*r);
            // Levels are summed, so one armed slot is enough: {0, 2, 0} counts as having armies.
            if ((l[0] + l[1] + l[2] > 0) == withArmies) return r;
        }
        return nullptr;
    }
    void Attack(IRegion* target)
    {
        // The owner is looked up before the click, since a won battle changes it.
        ICountry* owner = Registry->GetCountryByRegion(target);
        Registry->SelectCountryAndRegion(owner->Key(), target->Key());
        ASSERT_TRUE(Menu->AttackMenu()->Owner().ActiveSelf()) << "the menu opens on a foreign region";
        // The battle is computed inside the click, so ownership and levels can be checked straight
        // after without playing a frame. Only the presentation needs time.
        Menu->AttackMenu()->AttackButton()->Click();
        EXPECT_FALSE(Menu->AttackMenu()->Owner().ActiveSelf()) << "the attack closes the menu";
    }
    // Looked up on every call because a restart builds a new scene with a new panel.
    Tavrin::UI::WinLosePanel* Panel() { return E->FindFirstObjectOfType<Tavrin::UI::WinLosePanel>(true); }

    engine::testing::TestEngine E;
    Controllers::PlayerCountryHandler* Player = nullptr;
    Controllers::PlayerBattleHandler* Menu = nullptr;
    Tavrin::GameStates::GameStateHandler* States = nullptr;
    Planet::CountryHandler* Registry = nullptr;
    Planet::BattleVisual* Visual = nullptr;
    std::vector<std::string> Codes;

private:
    // Declared after Codes and the engine so that the listeners are disconnected before either is
    // destroyed.
    engine::ScopedConnection _codes, _states;
};

// Checks for a subsequence: other codes may come between the wanted ones. Heard {a, x, b}
// satisfies wanted {a, b}, while {b, a} stops at b. Repeats go unnoticed, so tests that need a
// code exactly once count it separately.
void ExpectInOrder(const std::vector<std::string>& heard, const std::vector<std::string>& wanted)
{
    size_t at = 0;
    for (auto& h : heard)
        if (at < wanted.size() && h == wanted[at]) ++at;
    EXPECT_EQ(at, wanted.size()) << "missing or out of order: " << (at < wanted.size() ? wanted[at] : "");
}
} // namespace

TEST_F(ScenarioPlayerBattle, AWonAttackTakesTheRegionShowsTheFightAndTheWinAndIsSaved)
{
    StartWithCapital({50, 50, 50});
    // Starts after the preparation, so only errors from the attack and what follows are counted.
    engine::LogCapture log;
    IRegion* target = Neighbour(true);
    ASSERT_NE(target, nullptr);
    // Keys are copied as strings because they have to outlive the restart further down.
    const std::string targetKey = target->Key();
    const std::string defenderKey = Registry->GetCountryByRegion(target)->Key();
    ICountry* player = Player->PlayerCountry();
    const std::string capitalKey = player->Capital()->Key();
    const Levels before = LevelsOf(*player->Capital());
    const Levels theirs = LevelsOf(*target);
    Codes.clear();

    Attack(target);
    // The arithmetic: the attacker is at least the defender in every slot and keeps its surplus.
    EXPECT_EQ(Registry->GetCountryByRegion(target), player);
    EXPECT_EQ(LevelsOf(*target), (Levels{0, 0, 0}));
    // Each slot loses the defender's level in the same slot: 50 against 3 leaves 47.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LevelsOf(*player->Capital())[size_t(i)], before[size_t(i)] - theirs[size_t(i)]);
    EXPECT_TRUE(target->Explored());
    // The fight starts on the first territory notice, before the bus hears it.
    ExpectInOrder(Codes, {"state:Battle", "player_fight_start", "state:Idle", "state:Cutscene",
                          "conquer_player", "player_fight", "player_fight_win"});
    EXPECT_EQ(Visual->CurrentBattles().size(), 1u);

    // Longer than the fight, so both its timer and the presentation's countdown have run out.
    E.Seconds(5);
    // The fight ends by its own timer and the presentation by its countdown, of the same length.
    ExpectInOrder(Codes, {"player_fight_win", "state:Idle"});
    // Checked apart from the return to Idle: both ends fall at about the same time, and neither
    // has to come first.
    ExpectInOrder(Codes, {"player_fight_win", "player_fight_cutscene_end"});
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight_cutscene_end"), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->Owner().ActiveSelf());
    EXPECT_TRUE(Panel()->_winPanel->ActiveSelf());
    EXPECT_FALSE(Panel()->_losePanel->ActiveSelf());
    EXPECT_EQ(Registry->SelectedRegion(), target) << "the won region is selected";
    EXPECT_TRUE(Visual->CurrentBattles().empty());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);

    // The outcome needs time to be saved before the restart.
    E.Seconds(1);
    Restart();
    // The old pointer belonged to the engine before the restart.
    player = Player->PlayerCountry();
    ASSERT_NE(player, nullptr);
    auto again = player->GetRegion(targetKey);
    ASSERT_NE(again, nullptr) << "the save holds the new owner";
    EXPECT_TRUE(again->Explored());
    EXPECT_EQ(LevelsOf(*again), (Levels{0, 0, 0}));
    EXPECT_EQ(player->Capital()->Key(), capitalKey);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LevelsOf(*player->Capital())[size_t(i)], before[size_t(i)] - theirs[size_t(i)]);
    // The region must have left its former owner as well, or it would belong to two countries
    // after loading.
    EXPECT_EQ(Registry->GetCountry(defenderKey)->GetRegion(targetKey), nullptr);
}

TEST_F(ScenarioPlayerBattle, ALostAttackKeepsTheRegionShowsTheLossAndSavesTheCapitalsLosses)
{
    // An unarmed capital against a region with at least one armed slot makes the loss certain.
    StartWithCapital({0, 0, 0});
    IRegion* target = Neighbour(true);
    ASSERT_NE(target, nullptr);
    const std::string targetKey = target->Key();
    ICountry* defender = Registry->GetCountryByRegion(target);
    ICountry* player = Player->PlayerCountry();
    const Levels theirs = LevelsOf(*target);
    Codes.clear();

    Attack(target);
    EXPECT_EQ(Registry->GetCountryByRegion(target), defender);
    // A losing attacker keeps nothing where it was behind; the defender loses a third of nothing.
    EXPECT_EQ(LevelsOf(*player->Capital()), (Levels{0, 0, 0}));
    EXPECT_EQ(LevelsOf(*target), theirs);
    // A lost attack is announced as conquer, not conquer_player, and the win code must be missing
    // altogether.
    ExpectInOrder(Codes, {"state:Battle", "player_fight_start", "state:Idle", "state:Cutscene", "conquer",
                          "player_fight"});
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight_win"), 0);

    E.Seconds(5);
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight_cutscene_end"), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->Owner().ActiveSelf());
    EXPECT_TRUE(Panel()->_losePanel->ActiveSelf());
    EXPECT_FALSE(Panel()->_winPanel->ActiveSelf());
    // The selection differs from a won attack, where the camera's subject is the region just
    // taken.
    EXPECT_EQ(Registry->SelectedRegion(), player->Capital().get()) << "a lost attack shows the capital";

    E.Seconds(1);
    Restart();
    EXPECT_EQ(Player->PlayerCountry()->GetRegion(targetKey), nullptr);
    EXPECT_FALSE(Player->PlayerCountry()->GetRegion(targetKey) != nullptr);
}

TEST_F(ScenarioPlayerBattle, TheButtonsActOnTheRegionsOwnerAtTheMomentOfUse)
{
    StartWithCapital({50, 50, 50});
    IRegion* target = Neighbour(true);
    ICountry* owner = Registry->GetCountryByRegion(target);
    ICountry* player = Player->PlayerCountry();
    // Opens the menu while the region is still foreign; the change of owner comes only afterwards.
    Registry->SelectCountryAndRegion(owner->Key(), target->Key());
    ASSERT_TRUE(Menu->AttackMenu()->Owner().ActiveSelf());
    // The region changes hands while the menu is open (a nuke, say): the player's own now.
    Registry->SwitchRegion(owner, target, player, true);
    // Cleared after the switch, so anything recorded from here on comes from the click.
    Codes.clear();
    Menu->AttackMenu()->AttackButton()->Click();
    // The list holds state changes too, so being empty also rules out a battle state that was
    // entered and left.
    EXPECT_TRUE(Codes.empty()) << "no battle against the player's own region";
    EXPECT_FALSE(Menu->AttackMenu()->Owner().ActiveSelf());
    EXPECT_EQ(Registry->SelectedRegion(), nullptr);
}

TEST_F(ScenarioPlayerBattle, ABattleTheArithmeticRefusesAnnouncesNothing)
{
    StartWithCapital({1, 1, 1});
    auto* battles = E->Find("EntitySystem")
                        ->GetComponent<EntitySystem>()
                        ->GetEntityComponent<Controllers::BattleHandler>();
    ICountry* player = Player->PlayerCountry();
    IRegion* target = Neighbour(true);
    ICountry* owner = Registry->GetCountryByRegion(target);
    Codes.clear();
    // With no region to attack the calculation throws, and it must do so before the first notice
    // goes out. A fight announced and never finished would leave listeners waiting for its end.
    EXPECT_ANY_THROW(battles->StartBattle(player->Capital().get(), player, nullptr, owner));
    EXPECT_TRUE(Codes.empty());
    EXPECT_TRUE(Visual->CurrentBattles().empty());
    // The next battle is told apart from the refused one: its codes are its own.
    Attack(target);
    // Holds whether the attack is won or lost, since both end with this code. A second one would
    // be left over from the refused battle.
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight"), 1);
}

TEST_F(ScenarioPlayerBattle, ARebellionCostsTheRegionArmiesOnItsTicksAndEndsWithItsStrength)
{
    StartWithCapital({0, 0, 0});
    IRegion* target = Neighbour(true);
    ICountry* owner = Registry->GetCountryByRegion(target);
    auto* rebellions = E->Find("EntitySystem")
                           ->GetComponent<EntitySystem>()
                           ->GetEntityComponent<Controllers::RebellionHandler>();
    // Every tick's roll is a loss.
    rebellions->lossPercent = 100;
    // A fixed balance makes the first step affordable and the remainder predictable.
    Currency::Wallet::Instance()->Set(Currency::ResourceType::Soft, Base::BigNumber(1000.f));
    Registry->SelectCountryAndRegion(owner->Key(), target->Key());
    auto* menu = Menu->AttackMenu();
    // Taken before the click, because the price depends on how far the rebellion already is.
    const float price = rebellions->GetRebelPrice(0.f);
    EXPECT_EQ(menu->RebelPercents()->GetText(), "0%");
    EXPECT_TRUE(menu->StartRebellion()->Interactable);
    const int before = [&]
    {
        auto l = LevelsOf(*target);
        return l[0] + l[1] + l[2];
    }();
    Codes.clear();
    menu->StartRebellion()->Click();
    auto* wallet = Currency::Wallet::Instance();
    // Compared as text, the form in which the amounts are shown, which avoids differences in the
    // last digits of a float.
    EXPECT_EQ(wallet->Get(Currency::ResourceType::Soft).Value().ToString(),
              Base::BigNumber(1000.f - price).ToString());
    auto* rebel = rebellions->GetRebel(target);
    ASSERT_NE(rebel, nullptr);
    EXPECT_EQ(rebel->Percents(), 10);
    EXPECT_EQ(menu->RebelPercents()->GetText(), "10%");
    ExpectInOrder(Codes, {"rebellion_start"});
    // Long enough for some ticks but not for all ten, so the rebellion is weaker and still there.
    E.Seconds(3.5);
    const auto now = LevelsOf(*target);
    EXPECT_LT(now[0] + now[1] + now[2], before) << "the ticks took levels";
    // Fetched anew instead of using the pointer from above, since the handler drops the rebel when
    // its strength is gone.
    EXPECT_LT(rebellions->GetRebel(target)->Percents(), 10);
    EXPECT_EQ(menu->RebelPercents()->GetText(),
              std::to_string(rebellions->GetRebel(target)->Percents()) + "%");
    // Together with the earlier wait this makes 11.5 seconds, enough for the ten ticks that use up
    // ten per cent.
    E.Seconds(8);
    EXPECT_EQ(rebellions->GetRebel(target), nullptr) << "ten per cent lasts ten ticks";
    EXPECT_EQ(menu->RebelPercents()->GetText(), "0%");
}

TEST_F(ScenarioPlayerBattle, ARestartMidRebellionStartsWithoutIt)
{
    StartWithCapital({0, 0, 0});
    IRegion* target = Neighbour(true);
    const std::string key = target->Key();
    // A function and not a stored pointer, because the restart replaces the handler.
    auto rebellions = [&]
    {
        return E->Find("EntitySystem")
            ->GetComponent<EntitySystem>()
            ->GetEntityComponent<Controllers::RebellionHandler>();
    };
    // At 50 per cent the rebellion cannot run out within the two seconds below, so its absence
    // afterwards is due to the restart.
    rebellions()->StartRebellion(Registry->GetCountryByRegion(target), target, 50);
    E.Seconds(2);
    Restart();
    EXPECT_TRUE(rebellions()->Rebels().empty()) << "rebellions live in memory only";
    // The region is searched for by key in every country, as the pointer from before the restart
    // is no longer valid.
    for (ICountry* c : Registry->Countries())
    {
        if (auto r = c->GetRegion(key))
        {
            EXPECT_FALSE(rebellions()->HasRebellionFor(r.get()));
        }
    }
}

namespace
{
// The pointer form of any_cast gives null on another type instead of throwing, so the types are
// tried in turn. The match is exact: a country sent as its concrete class and not as ICountry*
// would come out as "?", and the expected line would not match.
std::string Name(const std::any& a)
{
    if (auto* c = std::any_cast<ICountry*>(&a)) return *c ? (*c)->Key() : "none";
    if (auto* r = std::any_cast<IRegion*>(&a)) return *r ? (*r)->Key() : "none";
    if (auto* b = std::any_cast<bool>(&a)) return *b ? "true" : "false";
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    return "?";
}

// Everything a battle or a rebellion tells the rest of the game, in the order it is told: the state
// graph's transitions, the bus codes with their arguments and the typed records.
struct Trace
{
    // Subscribes to every source with callbacks that append to one list, so the order across
    // sources is kept. The callbacks hold this object's address, so a Trace must stay where it was
    // built.
    Trace(EntitySystem& entities, Planet::CountryHandler& registry)
    {
        auto transition = [this](const std::string& key, const Tavrin::GameStates::StateData*)
        { Lines.push_back("transition " + key); };
        // Transitions come from two places, the battle handler and the country registry, and are
        // written alike.
        _c += entities.GetEntityComponent<Controllers::BattleHandler>()->OnTransition().Subscribe(transition);
        _c += registry.OnTransition().Subscribe(transition);
        _c += entities.GetEntityComponent<Controllers::GameplayEventTracker>()->OnEventTriggered.Subscribe(
            [this](const std::string& code, const EventArgs& args)
            {
                std::string line = code;
                // Builds "code [a,b]": the first argument opens the bracket and the last closes
                // it. A code without arguments stays bare.
                for (size_t i = 0; i < args.size(); ++i)
                    line += (i ? "," : " [") + Name(args[i]) + (i + 1 == args.size() ? "]" : "");
                Lines.push_back(line);
            });
        _c += EventSystem::EventManager::OnNewEvent().Subscribe(
            [this](const EventSystem::EventData& e)
            {
                Lines.push_back(std::string("typed ") + EventSystem::EventTypeName(e.Type));
                // The whole record is kept because the line holds only its type, while tests also
                // look at the sender and the data.
                Records.push_back(e);
            });
        _c += Rebellion::RebellionEvents::OnRebellionTick().Subscribe([this](auto*)
                                                                      { Lines.push_back("rebellion tick"); });
        _c += Rebellion::RebellionEvents::OnRebellionStopped().Subscribe(
            [this](Rebellion::Rebel* r) { Lines.push_back("rebellion stopped " + r->Region->Key()); });
    }
    std::vector<std::string> Lines;
    std::vector<EventSystem::EventData> Records;

private:
    // Declared last, so the connections are cut before the lists they fill are destroyed.
    engine::ConnectionBag _c;
};
} // namespace

TEST_F(ScenarioPlayerBattle, AnAttackTellsTheGameInTheDocumentedOrderWithItsArguments)
{
    struct Case
    {
        Levels Capital;
        bool Won;
    };
    // Both outcomes run in one test, and each pass prepares its own game. The trace is made after
    // that preparation and ends with the pass, so it never listens to a scene that has been
    // replaced.
    for (const Case& c : {Case{{50, 50, 50}, true}, Case{{0, 0, 0}, false}})
    {
        SCOPED_TRACE(c.Won ? "won" : "lost");
        StartWithCapital(c.Capital);
        IRegion* target = Neighbour(true);
        ICountry* defender = Registry->GetCountryByRegion(target);
        ICountry* player = Player->PlayerCountry();
        // Keys are taken before the attack because the expected lines name the defender, who may
        // no longer own the region afterwards.
        const std::string P = player->Key(), D = defender->Key();
        Trace trace(*E->Find("EntitySystem")->GetComponent<EntitySystem>(), *Registry);

        Attack(target);
        const std::vector<std::string> won{"transition start",
                                           "player_fight_start",
                                           "transition battle_applying",
                                           "conquer_player [" + P + "]",
                                           "player_fight [" + P + "," + D + ",true]",
                                           "player_fight_win",
                                           "typed Battle"};
        const std::vector<std::string> lost{"transition start",
                                            "player_fight_start",
                                            "transition battle_applying",
                                            "conquer [" + P + "," + D + "]",
                                            "player_fight [" + P + "," + D + ",false]",
                                            "typed Battle"};
        // The whole list is compared, unlike with ExpectInOrder: an extra, missing or repeated
        // notice fails.
        EXPECT_EQ(trace.Lines, c.Won ? won : lost);
        ASSERT_EQ(trace.Records.size(), 1u);
        const EventSystem::EventData& record = trace.Records[0];
        EXPECT_EQ(record.Sender, E->Find("EntitySystem")
                                     ->GetComponent<EntitySystem>()
                                     ->GetEntityComponent<Controllers::BattleHandler>());
        // The cast needs exactly this type in the record and throws otherwise.
        auto result = std::any_cast<Countries::Conquer::BattleResult>(record.Data.at("battleResult"));
        EXPECT_EQ(result.Won, c.Won);
        EXPECT_EQ(result.WinnerCountry, c.Won ? player : defender);
        EXPECT_EQ(result.LoserCountry, c.Won ? defender : player);
        // The losing region is the one that sent or held the beaten armies: the target after a
        // win, the player's capital after a loss.
        EXPECT_EQ(result.LoserRegion, c.Won ? target : player->Capital().get());

        // The presentation's end comes later, once.
        trace.Lines.clear();
        E.Seconds(5);
        EXPECT_EQ(std::count(trace.Lines.begin(), trace.Lines.end(), "player_fight_cutscene_end"), 1);
    }
}

TEST_F(ScenarioPlayerBattle, ARebellionTellsItsStartItsFullPurchaseAndItsEndByABattle)
{
    StartWithCapital({50, 50, 50});
    IRegion* target = Neighbour(true);
    ICountry* owner = Registry->GetCountryByRegion(target);
    auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
    auto* rebellions = entities->GetEntityComponent<Controllers::RebellionHandler>();
    const std::string D = owner->Key(), T = target->Key();
    Trace trace(*entities, *Registry);

    // No frame is played between the three purchases, so the strength does not fall and the sums
    // are exact: 10, then 20, then 105.
    rebellions->StartRebellion(owner, target, 10);
    EXPECT_EQ(trace.Lines,
              (std::vector<std::string>{"rebellion_start [" + D + "," + T + "]", "typed Rebellion"}));
    ASSERT_EQ(trace.Records.size(), 1u);
    EXPECT_EQ(trace.Records[0].Sender, rebellions);
    EXPECT_EQ(std::any_cast<Rebellion::Rebel*>(trace.Records[0].Data.at("rebel")),
              rebellions->GetRebel(target));

    // A purchase into a running rebellion: the tick, then the purchase, which is full above 98.
    trace.Lines.clear();
    rebellions->StartRebellion(owner, target, 10);
    // At 20 per cent the purchase is announced by the tick alone.
    EXPECT_EQ(trace.Lines, (std::vector<std::string>{"rebellion tick"}));
    trace.Lines.clear();
    // 20 and 85 make 105, past the limit of 98, so the full purchase is announced after the tick.
    rebellions->StartRebellion(owner, target, 85);
    EXPECT_EQ(trace.Lines,
              (std::vector<std::string>{"rebellion tick", "full_rebellion [" + D + "," + T + "]"}));

    // An attack on the region ends it before the battle is computed, with nothing on the bus.
    trace.Lines.clear();
    Attack(target);
    // The stop has to come before battle_applying, so that the battle is not computed with a
    // rebellion still running.
    ExpectInOrder(trace.Lines, {"transition start", "rebellion stopped " + T, "transition battle_applying"});
    EXPECT_EQ(std::count(trace.Lines.begin(), trace.Lines.end(), "rebellion stopped " + T), 1);
    EXPECT_FALSE(rebellions->HasRebellionFor(target));
}

TEST_F(ScenarioPlayerBattle, TappingARegionInBattleShowsTheNoticeAndClosingItDeselects)
{
    StartWithCapital({50, 50, 50});
    IRegion* target = Neighbour(true);
    // The region already belongs to the player after this, while its fight is still being shown;
    // that is why it is selected below under the player's key.
    Attack(target);
    auto* notice = Tavrin::UI::InformationPanel::Instance();
    ASSERT_NE(notice, nullptr);
    // Makes sure that the selection below, and not the attack, opens the notice.
    ASSERT_FALSE(notice->Owner().ActiveSelf());

    Registry->SelectCountryAndRegion(Player->PlayerCountry()->Key(), target->Key());
    ASSERT_TRUE(notice->Owner().ActiveSelf()) << "the region is in battle";
    EXPECT_EQ(notice->_headerText->GetText(), "War never changes...");
    EXPECT_EQ(notice->_messageText->GetText(),
              "This region looks very troubled right now. Better leave them alone.");
    EXPECT_NE(notice->_itemImage->GetSprite(), nullptr);
    notice->_closeButton->Click();
    EXPECT_FALSE(notice->Owner().ActiveSelf());
    EXPECT_EQ(Registry->SelectedRegion(), nullptr);

    // Once the fight is over the region is an ordinary one again.
    E.Seconds(5);
    // The end of a won fight selects the region by itself. Deselecting first makes the next call a
    // real new selection.
    Registry->Deselect();
    Registry->SelectCountryAndRegion(Player->PlayerCountry()->Key(), target->Key());
    EXPECT_FALSE(notice->Owner().ActiveSelf());
}

namespace
{
// Raises the change event once, after the last slot, as StartWithCapital does for the capital.
void SetLevels(IRegion& region, const Levels& levels)
{
    for (int i = 0; i < 3; ++i)
        region.Armies()[size_t(i)]->SetLevel(levels[size_t(i)]);
    region.TriggerChangeEvent();
}
} // namespace

TEST_F(ScenarioPlayerBattle, ThePanelShowsThePlayersBattleWhenAComputerBattleRunsAlongside)
{
    StartWithCapital({50, 50, 50});
    IRegion* target = Neighbour(true);
    // Three different levels, so that a mixed-up slot or figures from another battle would show.
    SetLevels(*target, {3, 4, 5});
    ICountry* player = Player->PlayerCountry();
    // Two computer countries, the defender's region explored so its fight is shown too.
    std::vector<ICountry*> others;
    for (ICountry* c : Registry->Countries())
        if (c != player && c != Registry->GetCountryByRegion(target) &&
            !Countries::CountryExceptor::IsBlacklisted(*c) &&
            !Countries::CountryExceptor::IsVoidlistedByName(c->Key()) && others.size() < 2)
            others.push_back(c);
    ASSERT_EQ(others.size(), 2u);
    IRegion* from = others[0]->Capital().get();
    IRegion* into = others[1]->Regions().back().get();
    Registry->Explore(into->Key());
    SetLevels(*from, {50, 50, 50});
    SetLevels(*into, {1, 1, 1});
    auto* battles = E->Find("EntitySystem")
                        ->GetComponent<EntitySystem>()
                        ->GetEntityComponent<Controllers::BattleHandler>();

    Attack(target);
    ASSERT_EQ(Visual->CurrentBattles().size(), 1u);
    // A copy, because the running battle is removed when its fight ends and the figures are needed
    // after that.
    const std::vector<UIUnitData> mine = Visual->CurrentBattles()[0]->ResultData;
    // Stops the test before the indexed checks if a slot is missing.
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[0].Amount, -3);
    EXPECT_EQ(mine[1].Amount, -4);
    EXPECT_EQ(mine[2].Amount, -5);
    // The second battle starts while the first is still being shown, so both have to be tracked at
    // once.
    E.Seconds(0.5);
    battles->StartBattle(from, others[0], into, others[1]);
    ASSERT_EQ(Visual->CurrentBattles().size(), 2u);
    // The computer's battle loses 1 where the player's loses 3, so the panel's text tells which
    // battle it took.
    EXPECT_EQ(Visual->CurrentBattles()[1]->ResultData[0].Amount, -1);

    E.Seconds(5);
    EXPECT_TRUE(Visual->CurrentBattles().empty());
    ASSERT_TRUE(Panel()->Owner().ActiveSelf());
    for (auto& label : Panel()->_resultTexts)
        EXPECT_EQ(label->GetText(), Tavrin::UI::WinLosePanel::ResultText(&mine, true));
}

TEST_F(ScenarioPlayerBattle, AHeldDefenceSelectsTheDefendedRegionAndShowsAWin)
{
    StartWithCapital({50, 50, 50});
    IRegion* from = Neighbour(true);
    ICountry* enemy = Registry->GetCountryByRegion(from);
    ICountry* player = Player->PlayerCountry();
    IRegion* home = player->Capital().get();
    // An unarmed attacker cannot beat a capital with 50 in each slot, so the defence holds.
    SetLevels(*from, {0, 0, 0});
    auto* battles = E->Find("EntitySystem")
                        ->GetComponent<EntitySystem>()
                        ->GetEntityComponent<Controllers::BattleHandler>();

    // Called directly, with the enemy as the attacker, because the menu's button only starts the
    // player's own attacks.
    auto result = battles->StartBattle(from, enemy, home, player);
    // The result is told from the attacker's side: not won here means that the player, who
    // defends, has won.
    ASSERT_FALSE(result.Won);
    ASSERT_EQ(Visual->CurrentBattles().size(), 1u) << "the player's region is explored, so it is shown";
    E.Seconds(5);
    EXPECT_EQ(Registry->SelectedRegion(), home) << "the defended region, not the attacker's";
    ASSERT_TRUE(Panel()->Owner().ActiveSelf());
    EXPECT_TRUE(Panel()->_winPanel->ActiveSelf());
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight_cutscene_end"), 0)
        << "only the player's own attacks end with it";
}

TEST_F(ScenarioPlayerBattle, AtTheFightsEndTheRegionIsSelectedByItsOwnerThenAndShowsOnlyBuiltLevels)
{
    StartWithCapital({50, 50, 50});
    IRegion* target = Neighbour(true);
    ICountry* defender = Registry->GetCountryByRegion(target);
    ICountry* player = Player->PlayerCountry();
    Attack(target);
    ASSERT_EQ(Registry->GetCountryByRegion(target), player);
    auto* buildings = E->Find("Planet")
                          ->GetComponent<Planet::PlanetSystem>()
                          ->GetEntityComponent<Planet::BuildingsHandler>();
    // The won region's buildings are razed; a nuke, say, hands it back during the fight.
    E.Seconds(1);
    // The owner changes in the middle of the fight. Selecting the region at the end under the
    // owner known at its start would fail, so the owner has to be asked for again.
    Registry->SwitchRegion(player, target, defender, true);

    // With the second before the switch this makes five, enough for the fight to end.
    E.Seconds(4);
    EXPECT_TRUE(Visual->CurrentBattles().empty());
    EXPECT_EQ(Registry->SelectedRegion(), target);
    // The attack menu opens for foreign regions, so seeing it shows which owner the selection
    // used.
    EXPECT_TRUE(Menu->AttackMenu()->Owner().ActiveSelf()) << "selected as the defender's region again";
    auto entry = buildings->Buildings().find(target->Key());
    ASSERT_NE(entry, buildings->Buildings().end());
    // An empty list would let the loop pass without checking a single building.
    ASSERT_FALSE(entry->second.empty());
    for (auto& data : entry->second)
    {
        ASSERT_NE(data.Object.Get(), nullptr);
        // Only buildings at level 0 are checked; whether built ones are visible is left open here.
        if (data.Building->Level() == 0)
        {
            EXPECT_FALSE(data.Object->Owner().ActiveSelf()) << data.Building->Key() << " is not built";
        }
    }
}
