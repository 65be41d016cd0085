// One attack on the real main scene, from the tap to the save: the country is approved, a neighbouring
// region of another country is tapped, the attack button fights it from the capital, the fight plays,
// the result panel shows, and the next start holds the outcome.
#include "app/Game.h"
#include "app/tests/PlayableCountry.h"
#include "app/tests/PlayerSave.h"
#include "conquest/battles/BattleHandler.h"
#include "conquest/battles/PlayerBattleHandler.h"
#include "conquest/currency/Wallet.h"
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
#include "screens/results/WinLosePanel.h"
#include "world/battles/BattleVisual.h"
#include "world/model/Conquer.h"
#include "world/model/CountryExceptor.h"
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

Levels LevelsOf(const IRegion& region)
{
    return {region.Armies()[0]->Level(), region.Armies()[1]->Level(), region.Armies()[2]->Level()};
}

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
        Codes.clear();
        _codes =
            entities->GetEntityComponent<Controllers::GameplayEventTracker>()->OnEventTriggered.Subscribe(
                [this](const std::string& code, const EventArgs&) { Codes.push_back(code); });
        _states = States->OnGameStateChanged.Subscribe([this](const std::string& s)
                                                       { Codes.push_back("state:" + s); });
    }
    void Restart()
    {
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
        Player->ApprovePlayerCountry();
        auto capital = chosen->Capital();
        for (int i = 0; i < 3; ++i)
            capital->Armies()[size_t(i)]->SetLevel(levels[size_t(i)]);
        capital->TriggerChangeEvent();
        IRegion* target = Neighbour(true);
        ASSERT_NE(target, nullptr);
        Registry->Explore(target->Key());
        target->TriggerChangeEvent();
        E.Seconds(1);
        Restart();
        ASSERT_NE(Player->PlayerCountry(), nullptr);
        ASSERT_EQ(LevelsOf(*Player->PlayerCountry()->Capital()), levels);
        ASSERT_TRUE(Neighbour(true)->Explored());
    }
    // The nearest region of a selectable foreign country whose armies are (or are not) all at 0.
    IRegion* Neighbour(bool withArmies) const
    {
        ICountry* player = Player->PlayerCountry();
        for (IRegion* r : Registry->GetClosestRegionsTo(player, 1))
        {
            ICountry* owner = Registry->GetCountryByRegion(r);
            if (owner == player || Countries::CountryExceptor::IsVoidlistedByName(owner->Key())) continue;
            const Levels l = LevelsOf(*r);
            if ((l[0] + l[1] + l[2] > 0) == withArmies) return r;
        }
        return nullptr;
    }
    void Attack(IRegion* target)
    {
        ICountry* owner = Registry->GetCountryByRegion(target);
        Registry->SelectCountryAndRegion(owner->Key(), target->Key());
        ASSERT_TRUE(Menu->AttackMenu()->Owner().ActiveSelf()) << "the menu opens on a foreign region";
        Menu->AttackMenu()->AttackButton()->Click();
        EXPECT_FALSE(Menu->AttackMenu()->Owner().ActiveSelf()) << "the attack closes the menu";
    }
    Tavrin::UI::WinLosePanel* Panel() { return E->FindFirstObjectOfType<Tavrin::UI::WinLosePanel>(true); }

    engine::testing::TestEngine E;
    Controllers::PlayerCountryHandler* Player = nullptr;
    Controllers::PlayerBattleHandler* Menu = nullptr;
    Tavrin::GameStates::GameStateHandler* States = nullptr;
    Planet::CountryHandler* Registry = nullptr;
    Planet::BattleVisual* Visual = nullptr;
    std::vector<std::string> Codes;

private:
    engine::ScopedConnection _codes, _states;
};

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
    engine::LogCapture log;
    IRegion* target = Neighbour(true);
    ASSERT_NE(target, nullptr);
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
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LevelsOf(*player->Capital())[size_t(i)], before[size_t(i)] - theirs[size_t(i)]);
    EXPECT_TRUE(target->Explored());
    // The fight starts on the first territory notice, before the bus hears it.
    ExpectInOrder(Codes, {"state:Battle", "player_fight_start", "state:Idle", "state:Cutscene",
                          "conquer_player", "player_fight", "player_fight_win"});
    EXPECT_EQ(Visual->CurrentBattles().size(), 1u);

    E.Seconds(5);
    // The fight ends by its own timer and the presentation by its countdown, of the same length.
    ExpectInOrder(Codes, {"player_fight_win", "state:Idle"});
    ExpectInOrder(Codes, {"player_fight_win", "player_fight_cutscene_end"});
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight_cutscene_end"), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->Owner().ActiveSelf());
    EXPECT_TRUE(Panel()->_winPanel->ActiveSelf());
    EXPECT_FALSE(Panel()->_losePanel->ActiveSelf());
    EXPECT_EQ(Registry->SelectedRegion(), target) << "the won region is selected";
    EXPECT_TRUE(Visual->CurrentBattles().empty());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);

    E.Seconds(1);
    Restart();
    player = Player->PlayerCountry();
    ASSERT_NE(player, nullptr);
    auto again = player->GetRegion(targetKey);
    ASSERT_NE(again, nullptr) << "the save holds the new owner";
    EXPECT_TRUE(again->Explored());
    EXPECT_EQ(LevelsOf(*again), (Levels{0, 0, 0}));
    EXPECT_EQ(player->Capital()->Key(), capitalKey);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LevelsOf(*player->Capital())[size_t(i)], before[size_t(i)] - theirs[size_t(i)]);
    EXPECT_EQ(Registry->GetCountry(defenderKey)->GetRegion(targetKey), nullptr);
}

TEST_F(ScenarioPlayerBattle, ALostAttackKeepsTheRegionShowsTheLossAndSavesTheCapitalsLosses)
{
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
    ExpectInOrder(Codes, {"state:Battle", "player_fight_start", "state:Idle", "state:Cutscene", "conquer",
                          "player_fight"});
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight_win"), 0);

    E.Seconds(5);
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), "player_fight_cutscene_end"), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->Owner().ActiveSelf());
    EXPECT_TRUE(Panel()->_losePanel->ActiveSelf());
    EXPECT_FALSE(Panel()->_winPanel->ActiveSelf());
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
    Registry->SelectCountryAndRegion(owner->Key(), target->Key());
    ASSERT_TRUE(Menu->AttackMenu()->Owner().ActiveSelf());
    // The region changes hands while the menu is open (a nuke, say): the player's own now.
    Registry->SwitchRegion(owner, target, player, true);
    Codes.clear();
    Menu->AttackMenu()->AttackButton()->Click();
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
    EXPECT_ANY_THROW(battles->StartBattle(player->Capital().get(), player, nullptr, owner));
    EXPECT_TRUE(Codes.empty());
    EXPECT_TRUE(Visual->CurrentBattles().empty());
    // The next battle is told apart from the refused one: its codes are its own.
    Attack(target);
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
    Currency::Wallet::Instance()->Set(Currency::ResourceType::Soft, Base::BigNumber(1000.f));
    Registry->SelectCountryAndRegion(owner->Key(), target->Key());
    auto* menu = Menu->AttackMenu();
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
    EXPECT_EQ(wallet->Get(Currency::ResourceType::Soft).Value().ToString(),
              Base::BigNumber(1000.f - price).ToString());
    auto* rebel = rebellions->GetRebel(target);
    ASSERT_NE(rebel, nullptr);
    EXPECT_EQ(rebel->Percents(), 10);
    EXPECT_EQ(menu->RebelPercents()->GetText(), "10%");
    ExpectInOrder(Codes, {"rebellion_start"});
    E.Seconds(3.5);
    const auto now = LevelsOf(*target);
    EXPECT_LT(now[0] + now[1] + now[2], before) << "the ticks took levels";
    EXPECT_LT(rebellions->GetRebel(target)->Percents(), 10);
    EXPECT_EQ(menu->RebelPercents()->GetText(),
              std::to_string(rebellions->GetRebel(target)->Percents()) + "%");
    E.Seconds(8);
    EXPECT_EQ(rebellions->GetRebel(target), nullptr) << "ten per cent lasts ten ticks";
    EXPECT_EQ(menu->RebelPercents()->GetText(), "0%");
}

TEST_F(ScenarioPlayerBattle, ARestartMidRebellionStartsWithoutIt)
{
    StartWithCapital({0, 0, 0});
    IRegion* target = Neighbour(true);
    const std::string key = target->Key();
    auto rebellions = [&]
    {
        return E->Find("EntitySystem")
            ->GetComponent<EntitySystem>()
            ->GetEntityComponent<Controllers::RebellionHandler>();
    };
    rebellions()->StartRebellion(Registry->GetCountryByRegion(target), target, 50);
    E.Seconds(2);
    Restart();
    EXPECT_TRUE(rebellions()->Rebels().empty()) << "rebellions live in memory only";
    for (ICountry* c : Registry->Countries())
    {
        if (auto r = c->GetRegion(key))
        {
            EXPECT_FALSE(rebellions()->HasRebellionFor(r.get()));
        }
    }
}
