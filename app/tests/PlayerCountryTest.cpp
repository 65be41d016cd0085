// The player's country in the real main scene: the choice at the first start, the approval, the name,
// the income, the restore at the next start and the gameplay codes the bus raises on the way.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "conquest/currency/Wallet.h"
#include "conquest/economy/IncomeHandler.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "conquest/player/PlayerCountryNameChanger.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/InputField.h"
#include "framework/economy/BalanceMaster.h"
#include "framework/events/GlobalEventStatistics.h"
#include "framework/save/SaveLoad.h"
#include "framework/states/GameStateHandler.h"
#include "framework/ui/TopPanelBase.h"
#include "framework/ui/UIService.h"
#include "screens/countryselect/PlayerCountryHandlerView.h"
#include "screens/countryselect/SelectCountryPanel.h"
#include "world/globkins/GlobkinAttributeHandler.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/CountryExceptor.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Rebel.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay;
using Controllers::PlayerCountryHandler;
using Countries::ICountry;
using Countries::IRegion;
using Currency::ResourceType;
using Currency::Wallet;

namespace
{
// One code raised by the bus together with its arguments. The arguments are read with
// std::any_cast, which needs the exact stored type: a region passed as another pointer type would
// throw instead of converting.
struct Heard
{
    std::string Code;
    EventArgs Args;
};

// The pointers below are null until Load() or Hook() fills them, and they point into the scene
// loaded at that moment. A test that needs a save on disk writes it first and calls Load()
// afterwards, since the load is what restores the country.
struct PlayerScene : ::testing::Test
{
    // The build scenes are set before "Main" is asked for by name, and two frames run before
    // Hook() looks the parts up. The subscription comes last, so codes raised during those frames
    // do not reach Codes.
    void Load()
    {
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        E->LoadScene("Main");
        E.Frames(2);
        Hook();
    }
    // Looks up each part again and starts a fresh recording. Call it after every scene load,
    // because a reload replaces the parts and the old pointers would still name those of the
    // previous scene.
    void Hook()
    {
        auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        Handler = entities->GetEntityComponent<PlayerCountryHandler>();
        Bus = entities->GetEntityComponent<Controllers::GameplayEventTracker>();
        Income = entities->GetEntityComponent<Controllers::IncomeHandler>();
        Names = entities->GetEntityComponent<Controllers::PlayerCountryNameChanger>();
        View = entities->GetEntityComponent<Controllers::PlayerCountryHandlerView>();
        States = entities->GetEntityComponent<Tavrin::GameStates::GameStateHandler>();
        Registry = E->Find("Planet")
                       ->GetComponent<Planet::PlanetSystem>()
                       ->GetEntityComponent<Planet::CountryHandler>();
        Codes.clear();
        // The lambda captures this and writes to Codes, so the connection must not outlive the
        // fixture. Assigning to _listen also replaces the connection to the bus of an earlier
        // scene.
        _listen = Bus->OnEventTriggered.Subscribe(
            [this](const std::string& code, const EventArgs& args) {
                Codes.push_back({code, args});
            });
    }
    // A new engine on the same data folder, after a normal quit.
    void Restart()
    {
        // Disconnected while the old bus still exists. Country, region and part pointers taken
        // before a restart must not be used after it, so the tests carry keys and names across as
        // strings.
        _listen.Disconnect();
        apptest::RestartEngine(E);
        Load();
    }
    ICountry* Country(const std::string& key) const { return Registry->GetCountry(key); }
    template <class T> T* PlanetPart()
    {
        return E->Find("Planet")->GetComponent<Planet::PlanetSystem>()->GetEntityComponent<T>();
    }
    engine::GameObject* GlobkinPlace() { return E->Find("TopPanelGlobkinStage/GlobkinPlace"); }
    // The one copy in the top panel, or null (failing) when there is none or more than one.
    engine::GameObject* TopPanelCopy()
    {
        // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
        // function that returns a pointer. The caller stops the test itself by asserting on the
        // null result.
        engine::GameObject* place = GlobkinPlace();
        EXPECT_EQ(place->Children().size(), 1u);
        return place->Children().size() == 1 ? place->Children().front().get() : nullptr;
    }
    // A country with at least `regions` regions that is neither black- nor void-listed, other than `not`.
    ICountry* CountryWith(size_t regions, const ICountry* notThis = nullptr) const
    {
        // Takes the first match in the registry's order, so the same call gives the same country
        // while the registry is unchanged. Just one country can be left out, and the result is
        // null when none fits.
        for (ICountry* c : Registry->Countries())
            if (c != notThis && c->Regions().size() >= regions &&
                !Countries::CountryExceptor::IsBlacklisted(*c) &&
                !Countries::CountryExceptor::IsVoidlistedByName(c->Key()))
                return c;
        return nullptr;
    }
    // The short way to a chosen country: the pick goes through the view, as a click on a row
    // would, and the approval goes straight to the handler. Tests of the panel's own button do not
    // use it.
    void Choose(const std::string& key)
    {
        View->ElementCountrySelected(key);
        Handler->ApprovePlayerCountry();
    }
    std::vector<std::string> CodeList() const
    {
        std::vector<std::string> out;
        for (auto& h : Codes)
            out.push_back(h.Code);
        return out;
    }
    engine::ui::InputField* NameField()
    {
        auto* ui = E->FindFirstObjectOfType<Tavrin::UI::UIService>(true);
        return ui->GetElementByType<Tavrin::UI::TopPanelBase>()->PlyerNameTextField();
    }
    float Soft() const { return Wallet::Instance()->Get(ResourceType::Soft).Value().Number(); }
    std::optional<engine::Value> Saved(const std::string& key)
    {
        auto* store = SaveLoad::SaveLoad::Instance();
        // Written out before the read, so that a value still waiting in the queue is part of what
        // Load() is asked for. The result is optional, and the tests that dereference it expect
        // the key to be there.
        store->SaveFile();
        return store->Load(key, 0, false);
    }

    engine::testing::TestEngine E;
    // These pointers own nothing. Hook() sets all of them together, so they belong to one and the
    // same scene.
    PlayerCountryHandler* Handler = nullptr;
    Controllers::GameplayEventTracker* Bus = nullptr;
    Controllers::IncomeHandler* Income = nullptr;
    Controllers::PlayerCountryNameChanger* Names = nullptr;
    Controllers::PlayerCountryHandlerView* View = nullptr;
    Tavrin::GameStates::GameStateHandler* States = nullptr;
    Planet::CountryHandler* Registry = nullptr;
    // The codes in the order they were raised since the last clear. Tests clear it before a step
    // to compare that step's codes alone.
    std::vector<Heard> Codes;

private:
    // Declared last and so destroyed first: the listener is gone before Codes and the engine are.
    engine::ScopedConnection _listen;
};
} // namespace

TEST_F(PlayerScene, FirstStartChoosesInTheListAndApprovesOnce)
{
    // Starts before Load() so that the check for errors at the end covers the loading as well as
    // the choice.
    engine::LogCapture log;
    Load();
    EXPECT_EQ(States->CurrentState(), "CountrySelection");
    auto* panel = View->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Owner().ActiveInHierarchy());
    EXPECT_FALSE(E->Find("MainContainer/MainPanel")->ActiveSelf());
    // The button stays hidden until a country is picked; the same check after the first pick
    // expects it to be shown.
    EXPECT_FALSE(panel->ApproveButton()->ActiveSelf());
    // Approving before any pick changes nothing.
    Handler->ApprovePlayerCountry();
    EXPECT_EQ(Handler->PlayerCountry(), nullptr);

    // A black-listed country cannot be picked.
    ICountry* blocked = Country(Countries::CountryExceptor::GetUndefinedCountry());
    Handler->PlanetRegionSelected(blocked, nullptr, 0);
    EXPECT_EQ(Handler->CurrentCountry(), nullptr);

    // A pick in the list on the second page turns the list there and underlines its row.
    const auto& rows = panel->Elements();
    // Guards the index 6 used below. Pages count from 0, so row 6 on page 1 fits pages of four to
    // six rows; with seven rows a page it would still be on page 0.
    ASSERT_GT(rows.size(), 7u);
    View->ElementCountrySelected(rows[6]->Key());
    EXPECT_EQ(panel->CurrentPage(), 1);
    EXPECT_TRUE(rows[6]->Underlined());
    EXPECT_TRUE(panel->ApproveButton()->ActiveSelf());
    View->ElementCountrySelected(rows[0]->Key());
    EXPECT_EQ(panel->CurrentPage(), 0);
    EXPECT_FALSE(rows[6]->Underlined());
    EXPECT_TRUE(rows[0]->Underlined());

    ICountry* chosen = CountryWith(3);
    ASSERT_NE(chosen, nullptr);
    // All three signals write into one list, which is how their relative order can be checked. It
    // is declared before the connections and so outlives the lambdas that hold a reference to it.
    std::vector<std::string> order;
    engine::ScopedConnection selected =
        Handler->OnPlayerCountrySelected.Subscribe([&](ICountry*) { order.push_back("selected"); });
    engine::ScopedConnection approved =
        Handler->OnPlayerCountryApproved.Subscribe([&](ICountry*) { order.push_back("approved"); });
    engine::ScopedConnection state =
        States->OnGameStateChanged.Subscribe([&](const std::string& s) { order.push_back(s); });
    View->ElementCountrySelected(chosen->Key());
    EXPECT_EQ(panel->Highlighted()->Key(), chosen->Key());
    panel->ApproveSelection();
    EXPECT_EQ(Handler->PlayerCountry(), chosen);
    // The state changes last, so whoever listens for "Idle" can already read the approved country
    // from the handler.
    EXPECT_EQ(order, (std::vector<std::string>{"selected", "approved", "Idle"}));
    EXPECT_TRUE(E->Find("MainContainer/MainPanel")->ActiveSelf());
    EXPECT_FALSE(panel->Owner().ActiveSelf());
    for (auto& region : chosen->Regions())
    {
        EXPECT_TRUE(region->Explored());
        for (auto& a : region->Armies())
            EXPECT_EQ(a->Level(), 0);
        for (auto& b : region->Buildings())
            EXPECT_EQ(b->Level(), 0);
    }
    // The capital offers the listed kinds, "city" first.
    auto capital = chosen->Capital();
    ASSERT_NE(capital, nullptr);
    ASSERT_GE(capital->Buildings().size(), 2u);
    EXPECT_TRUE(std::any_of(capital->Buildings().begin(), capital->Buildings().end(),
                            [](auto& b) { return b->Key() == "city"; }));
    // The number of start regions is fixed at the approval and is the base of the balance
    // argument: a country that still has its start size gives 1. The income test shows 2 after one
    // region more.
    EXPECT_EQ(PlayerCountryHandler::PLAYER_START_REGIONS, int(chosen->Regions().size()));
    EXPECT_FLOAT_EQ(PlayerCountryHandler::BalanceArgument(chosen), 1.f);

    // Once in the game's life, however often the button is pressed.
    View->ElementCountrySelected(CountryWith(1, chosen)->Key());
    // Both ways to approve are tried with another country picked: the view's and the handler's
    // own. Neither may replace the country or raise the code again.
    View->ApproveSelection();
    Handler->ApprovePlayerCountry();
    EXPECT_EQ(Handler->PlayerCountry(), chosen);
    const auto codes = CodeList();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "country_approve"), 1);
    // The statistics count apart from this fixture's listener, so they would also show an approval
    // raised while nobody here was listening.
    EXPECT_EQ(GlobalEventStatistics::CountOf("country_approve"), 1);
    ASSERT_FALSE(Codes.empty());
    // The approved country is the first argument of the first code heard. The assertion above
    // keeps front() from being called on an empty list.
    EXPECT_EQ(std::any_cast<ICountry*>(Codes.front().Args.at(0)), chosen);
    EXPECT_EQ(Saved("PlayerStartRegions")->AsInt(), int(chosen->Regions().size()));
    EXPECT_EQ(Saved("Player")->Find("CountryKey")->AsString(), chosen->Key());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}

TEST_F(PlayerScene, ASavedKeyOfNoLiveCountryIsLoggedAndTheChoiceStarts)
{
    // Must come before Load(): the handler looks for the saved key while the scene starts.
    apptest::SavePlayerCountry(E.Data.Path(), "NO_SUCH_COUNTRY");
    engine::LogCapture log;
    Load();
    // The bad key has to appear in the log, yet the last check allows nothing at error level or
    // above: an unknown country is reported and the game goes on with a new choice.
    EXPECT_TRUE(log.Contains("NO_SUCH_COUNTRY"));
    EXPECT_EQ(Handler->PlayerCountry(), nullptr);
    EXPECT_EQ(States->CurrentState(), "CountrySelection");
    EXPECT_TRUE(View->Panel()->Owner().ActiveInHierarchy());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}

TEST_F(PlayerScene, TheNameFieldRenamesAndAnEmptyFieldRestoresTheStartName)
{
    Load();
    ICountry* chosen = CountryWith(1);
    // A copy, taken before the approval, because the name of the country itself changes with the
    // field further down.
    const std::string start = chosen->Name();
    Choose(chosen->Key());
    engine::ui::InputField* field = NameField();
    EXPECT_EQ(field->GetText(), start);
    // With rich text off, tags typed by the player stay visible as plain characters instead of
    // styling the field.
    EXPECT_FALSE(field->TextComponent->RichText);

    engine::LogCapture log;
    field->SetText("<b>Mine</b>\nnext");
    EXPECT_EQ(chosen->Name(), "<b>Mine</b>\nnext");
    // The name keeps its line break, but the log shows it as the four characters \x0a, so a name
    // cannot split one log entry into two lines.
    EXPECT_TRUE(log.Contains("renamed to \"<b>Mine</b>\\x0anext\""));
    // The start name was only queued, never read back: it is kept in memory.
    field->SetText("");
    EXPECT_EQ(chosen->Name(), start);
    EXPECT_EQ(Names->StartName(), start);
    EXPECT_EQ(Saved("StartPlayerCountryName")->AsString(), start);
}

TEST_F(PlayerScene, ARestartRestoresTheCountryItsNameRegionsArmiesAndWallet)
{
    Load();
    ICountry* chosen = CountryWith(2);
    const std::string key = chosen->Key();
    Choose(key);
    NameField()->SetText("Globkinland");
    auto capital = chosen->Capital();
    const std::string capitalKey = capital->Key();
    // What the upgrade menu will do: armies and a building of the capital gain levels.
    capital->Armies()[0]->SetLevel(3);
    // Two different levels at two positions, with the army between them untouched: levels restored
    // in the wrong order would not pass the checks after the restart.
    capital->Armies()[2]->SetLevel(1);
    capital->Buildings()[0]->SetLevel(1);
    std::vector<std::string> regions;
    for (auto& r : chosen->Regions())
        regions.push_back(r->Key());
    // Time for the building raised above to pay. Without a balance above zero the wallet check
    // after the restart would prove nothing.
    E.Seconds(3);
    const float soft = Soft();
    EXPECT_GT(soft, 0.f);

    std::vector<std::string> states;
    Restart();
    EXPECT_EQ(States->CurrentState(), "Idle") << "the load transition";
    ICountry* restored = Handler->PlayerCountry();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Key(), key);
    EXPECT_EQ(restored->Name(), "Globkinland");
    std::vector<std::string> now;
    for (auto& r : restored->Regions())
        now.push_back(r->Key());
    // Compares the keys as ordered lists, so the regions must come back in the same order and not
    // just in the same number.
    EXPECT_EQ(now, regions);
    auto again = restored->Capital();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Key(), capitalKey);
    EXPECT_EQ(again->Armies()[0]->Level(), 3);
    EXPECT_EQ(again->Armies()[2]->Level(), 1);
    EXPECT_EQ(again->Buildings()[0]->Level(), 1);
    // A building above level 0: the capital guard adds nothing.
    EXPECT_NEAR(Soft(), soft, Income->Income().Number() * 2.f + 0.01f);
    EXPECT_FALSE(View->Panel()->Owner().ActiveSelf());
}

TEST_F(PlayerScene, ALaterStartWithoutBuildingsGetsTheCheapestFirstLevelOnce)
{
    Load();
    Choose(CountryWith(1)->Key());
    E.Seconds(2);
    EXPECT_EQ(Soft(), 0.f) << "nothing built, nothing earned";
    // Starts above any real price and drops to the lowest price for level 1: prices of 50, 30 and
    // 80 leave 30.
    float cheapest = 1e30f;
    for (auto& b : Utils::UnitLoader::BuildingData())
        cheapest = std::min(cheapest, b->GetPrice(1));
    // The first restart finds an empty wallet and no building and fills the wallet up to the
    // cheapest price. The second finds that amount already there, so the balance must stay the
    // same and not double.
    Restart();
    EXPECT_FLOAT_EQ(Soft(), cheapest);
    Restart();
    EXPECT_FLOAT_EQ(Soft(), cheapest) << "enough already: nothing more";
}

TEST_F(PlayerScene, IncomeFollowsTheBuildingsTheRegionsAndTheMultiplier)
{
    Load();
    ICountry* chosen = CountryWith(1);
    Choose(chosen->Key());
    EXPECT_EQ(Income->Income().Number(), 0.f);
    auto capital = chosen->Capital();
    capital->Buildings()[0]->SetLevel(1);
    const auto& data = Utils::UnitLoader::BuildingsDictionary().at(capital->Buildings()[0]->Key());
    // The expected income is the building's level 1 income times the value of the law at argument
    // 1. An income of 10 and a value of 1.5 would give 15.
    const float one = data->GetIncome(1) * Base::BalanceMaster::GetValue("incomemult", 1);
    EXPECT_FLOAT_EQ(Income->Income().Number(), one);
    // A region won beyond the start regions raises the law's argument, even without buildings.
    ICountry* other = CountryWith(2, chosen);
    // The other country has at least two regions, so it survives the loss. The region won must add
    // no income of its own, because the sum expected below still counts one building.
    Registry->SwitchRegion(other, other->Regions().back().get(), chosen, true);
    EXPECT_FLOAT_EQ(PlayerCountryHandler::BalanceArgument(chosen), 2.f);
    const float two = data->GetIncome(1) * Base::BalanceMaster::GetValue("incomemult", 2);
    EXPECT_FLOAT_EQ(Income->Income().Number(), two);
    // The multiplier applies on top of the law: with an income of 15 after the win, 3 makes it 45.
    Income->SetIncomeMultiplier(3, chosen);
    EXPECT_FLOAT_EQ(Income->Income().Number(), 3 * two);

    const float before = Soft();
    E.Seconds(5);
    // The gain divided by one payment gives the number of payments: 225 earned at 45 each is 5.
    // One more or less is allowed, since a payment can fall just outside the measured time.
    const float ticks = (Soft() - before) / (3 * two);
    EXPECT_NEAR(ticks, 5.f, 1.f) << "about one payment a second";
}

TEST_F(PlayerScene, TheBusTurnsBattlesAndRebellionsIntoCodes)
{
    Load();
    ICountry* player = CountryWith(2);
    Choose(player->Key());
    ICountry* enemy = CountryWith(2, player);
    // CountryWith() leaves out one country. Without the enemy its first match is the player again,
    // so third starts as null and the loop below finds the first country that is neither of the
    // two.
    ICountry* third = CountryWith(2, enemy) == player ? nullptr : CountryWith(2, enemy);
    for (ICountry* c : Registry->Countries())
        if (!third && c != player && c != enemy && c->Regions().size() >= 2 &&
            !Countries::CountryExceptor::IsBlacklisted(*c))
            third = c;
    ASSERT_NE(third, nullptr);
    // Plays one battle in the order the bus expects: the request, then the change of owner if the
    // attacker won, then the result. The switch precedes the result, so listeners to the result
    // see the region with its new owner.
    auto battle = [&](ICountry* attacker, ICountry* defender, bool won)
    {
        // Both regions are taken before the switch. Afterwards the defender's last region would be
        // a different one, and the result would name the wrong place.
        IRegion* from = attacker->Regions().front().get();
        IRegion* to = defender->Regions().back().get();
        Registry->RegionChangeRequest(from, to, attacker, defender);
        Countries::Conquer::BattleResult result;
        result.Won = won;
        result.WinnerCountry = won ? attacker : defender;
        result.LoserCountry = won ? defender : attacker;
        result.WinnerRegion = won ? from : to;
        result.LoserRegion = won ? to : from;
        if (won) Registry->SwitchRegion(defender, to, attacker, false);
        Registry->ApplyRegionChanges(result);
    };
    // One battle and the full list of codes it must raise, in order. An empty list means that the
    // bus stays silent.
    struct Case
    {
        const char* Name;
        ICountry* Attacker;
        ICountry* Defender;
        bool Won;
        std::vector<std::string> Codes;
    };
    // The player_fight codes belong to attacks by the player; a battle the player defends raises
    // none of them. "conquer" also comes when the player's attack fails, although no region
    // changes hands then.
    const Case cases[] = {
        {"player wins",
         player,
         enemy,
         true,
         {"player_fight_start", "conquer_player", "player_fight", "player_fight_win"}},
        {"player loses", player, enemy, false, {"player_fight_start", "conquer", "player_fight"}},
        {"computers", enemy, third, true, {"conquer"}},
        {"computer beats the player", enemy, player, true, {"conquer"}},
        {"the player holds", enemy, player, false, {}},
    };
    // The cases share one world, so their order matters. An enemy that starts with two regions has
    // 1 after the first case, 2 after the third and 3 after the fourth; it still has regions for
    // the steps that follow.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Codes.clear();
        battle(c.Attacker, c.Defender, c.Won);
        EXPECT_EQ(CodeList(), c.Codes);
    }
    Codes.clear();
    battle(player, enemy, true);
    // Index 2 is "player_fight" in the list for a battle the player wins. Its arguments hold the
    // opponent at 1 and the outcome at 2.
    EXPECT_TRUE(std::any_cast<bool>(Codes[2].Args.at(2)));
    EXPECT_EQ(std::any_cast<ICountry*>(Codes[2].Args.at(1)), enemy);

    Codes.clear();
    // The rebel lives on the stack and is passed by address, so it has to outlast each Raise()
    // below. It starts one percent under the limit: 98 raises nothing, 99 raises "full_rebellion".
    Rebellion::Rebel rebel(enemy, enemy->Regions().front().get(), 98, 1.f);
    Rebellion::RebellionEvents::OnRebellionPurchase().Raise(&rebel);
    EXPECT_TRUE(Codes.empty()) << "98 percent is not full";
    rebel.SetPercents(99);
    Rebellion::RebellionEvents::OnRebellionPurchase().Raise(&rebel);
    Rebellion::RebellionEvents::OnRebellionStarted().Raise(&rebel);
    // A null rebel is ignored: two starts are raised and a single "rebellion_start" is expected.
    Rebellion::RebellionEvents::OnRebellionStarted().Raise(nullptr);
    EXPECT_EQ(CodeList(), (std::vector<std::string>{"full_rebellion", "rebellion_start"}));
    EXPECT_EQ(std::any_cast<IRegion*>(Codes[0].Args.at(1)), enemy->Regions().front().get());
}

TEST_F(PlayerScene, ClearingTheSavesReloadsWithoutAStaleHandler)
{
    apptest::SavePlayerCountry(E.Data.Path());
    Load();
    ASSERT_NE(Handler->PlayerCountry(), nullptr);
    E.Seconds(2);
    // What the settings panel's confirmed button does.
    SaveLoad::SaveLoad::Instance()->ClearSaves();
    E->LoadScene("Main");
    E.Frames(2);
    // The pointers still name the parts of the scene before the reload until this call, so nothing
    // may be read through them in between.
    Hook();
    EXPECT_EQ(Handler->PlayerCountry(), nullptr);
    EXPECT_EQ(Soft(), 0.f);
    E.Seconds(3);
    EXPECT_EQ(Soft(), 0.f) << "the old scene's income kept paying";

    ICountry* someone = CountryWith(1);
    Rebellion::Rebel rebel(someone, someone->Regions().front().get(), 10, 1.f);
    // The old tracker's codes would not reach this fixture, which listens to the new bus, but the
    // shared count would show them: with a stale handler still subscribed, it would rise by 2
    // instead of 1.
    const int before = GlobalEventStatistics::CountOf("rebellion_start");
    Rebellion::RebellionEvents::OnRebellionStarted().Raise(&rebel);
    EXPECT_EQ(GlobalEventStatistics::CountOf("rebellion_start"), before + 1);
    EXPECT_EQ(CodeList(), (std::vector<std::string>{"rebellion_start"}));
}

namespace
{
// Searches depth first, the object itself included, and returns the first match or null. With
// equal names in two branches the earlier child's branch wins.
engine::GameObject* Below(engine::GameObject& o, const std::string& name)
{
    if (o.Name() == name) return &o;
    for (auto& child : o.Children())
        if (engine::GameObject* found = Below(*child, name)) return found;
    return nullptr;
}

std::vector<engine::render::Renderer*> RenderersBelow(engine::GameObject& o)
{
    return o.GetComponentsInChildren<engine::render::Renderer>(true);
}
} // namespace

// The top panel's copy of the capital globkin: none before the choice, made at the approval, dressed as
// the original, following the capital when it moves, gone with the last region.
TEST_F(PlayerScene, TheTopPanelCopiesTheCapitalGlobkinAndFollowsTheCapital)
{
    Load();
    ASSERT_NE(GlobkinPlace(), nullptr);
    // The checks wait six frames because the copy is not expected at once. Where none may appear,
    // the wait also catches one that comes late.
    E.Frames(6);
    EXPECT_TRUE(GlobkinPlace()->Children().empty()) << "a copy before any country is chosen";

    // Three regions are the least this test can use: the capital is lost, then one more region,
    // and the last one must still be there to show that the copy stays.
    ICountry* chosen = CountryWith(3);
    ASSERT_NE(chosen, nullptr);
    Choose(chosen->Key());
    auto* globkins = PlanetPart<Planet::GlobkinHandler>();
    auto* dresser = PlanetPart<Planet::GlobkinAttributeHandler>();
    engine::GameObject& original = globkins->GetCapitalGlobkinTransform(chosen->Key())->Owner();
    E.Frames(6);
    engine::GameObject* copy = TopPanelCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->Transform().LocalPosition(), glm::vec3(0));
    EXPECT_EQ(copy->Transform().LocalScale(), glm::vec3(1));
    const auto renderers = RenderersBelow(*copy);
    EXPECT_EQ(renderers.size(), RenderersBelow(original).size());
    // The whole tree has to be on layer 5, since the cameras pick what they draw by the layer of
    // each renderer. The original must stay off that layer or it would vanish from the globe.
    for (auto* r : renderers)
        EXPECT_EQ(r->Layer(), 5) << r->Owner().Name() << " is seen by the globe's camera";
    EXPECT_NE(original.Layer(), 5);

    // Dressed anew: the copy is made again, wearing the hat and the face.
    dresser->SetHatToCapitalGlobkin("Templates/Globkins/Hats/Crown", chosen->Key());
    dresser->SetFaceToCapitalGlobkin("Sprites/Globkins/Faces/Sleepy", chosen->Key());
    E.Frames(6);
    // Held as a Ref because the copy is made again later. With a raw pointer a new copy could land
    // at the address of the freed one, and the comparison would take the two for the same object.
    engine::Ref<engine::GameObject> dressed(TopPanelCopy());
    ASSERT_TRUE(dressed);
    ASSERT_NE(Below(*dressed, Planet::GlobkinAttributeHandler::HAT), nullptr);
    // Follows the chain without null checks: the object passed in needs a face child with a mesh
    // renderer and at least one material.
    auto faceTexture = [](engine::GameObject& o)
    {
        return Below(o, Planet::GlobkinAttributeHandler::FACE)
            ->GetComponent<engine::render::MeshRenderer>()
            ->Materials[0]
            ->MainTexture();
    };
    EXPECT_EQ(faceTexture(*dressed), faceTexture(original));

    // Another country's globkin dressed: the copy stays.
    ICountry* other = CountryWith(1, chosen);
    ASSERT_NE(other, nullptr);
    dresser->SetHatToCapitalGlobkin("Templates/Globkins/Hats/Cap", other->Key());
    E.Frames(6);
    // The same object and not just an equal one, so dressing another country's globkin must not
    // trigger a rebuild.
    EXPECT_EQ(TopPanelCopy(), dressed.Get());

    // The capital taken: the copy is made again for the new capital; a region lost elsewhere changes nothing.
    const std::string oldCapital = chosen->Capital()->Key();
    Registry->SwitchRegion(chosen, chosen->Capital().get(), other, true);
    ASSERT_NE(chosen->Capital()->Key(), oldCapital);
    E.Frames(6);
    engine::Ref<engine::GameObject> moved(TopPanelCopy());
    ASSERT_TRUE(moved);
    EXPECT_NE(moved.Get(), dressed.Get());
    // The last region in the list must not be the new capital here, or the copy would rightly be
    // made again.
    Registry->SwitchRegion(chosen, chosen->Regions().back().get(), other, true);
    E.Frames(6);
    EXPECT_EQ(TopPanelCopy(), moved.Get());

    // No region left: no copy.
    while (!chosen->Regions().empty())
        Registry->SwitchRegion(chosen, chosen->Regions().front().get(), other, true);
    E.Frames(6);
    EXPECT_TRUE(GlobkinPlace()->Children().empty());
}

// At a later start the copy is made from the restored country; after the saves are cleared there is none.
TEST_F(PlayerScene, TheCopyIsMadeOnLoadAndGoneWhenTheSavesAreCleared)
{
    Load();
    ICountry* chosen = CountryWith(2);
    ASSERT_NE(chosen, nullptr);
    Choose(chosen->Key());
    E.Seconds(1);
    Restart();
    ASSERT_NE(Handler->PlayerCountry(), nullptr);
    E.Frames(6);
    ASSERT_NE(TopPanelCopy(), nullptr);

    SaveLoad::SaveLoad::Instance()->ClearSaves();
    E->LoadScene("Main");
    // Frames run before Hook() here, which is fine because no fixture pointer is used until the
    // parts are looked up again.
    E.Frames(6);
    Hook();
    EXPECT_EQ(Handler->PlayerCountry(), nullptr);
    EXPECT_TRUE(GlobkinPlace()->Children().empty());
}

// What the window would draw: the globe's camera never shows the copy, the copy's camera shows nothing
// else and renders into an image the interface alone reads (no copy back each frame).
TEST_F(PlayerScene, OnlyTheTopPanelsCameraSeesTheCopy)
{
    // Created before the scene loads so that it records the frames run afterwards, and as a local
    // it is gone before the fixture's engine.
    engine::render::HeadlessRenderer headless(*E);
    apptest::SavePlayerCountry(E.Data.Path());
    Load();
    E.Frames(6);
    engine::GameObject* copy = TopPanelCopy();
    ASSERT_NE(copy, nullptr);
    // One more frame once the copy is known to exist, so that the record read next includes it.
    // That record is a reference to the last frame, so no further frames run while it is in use.
    E.Frames(1);
    const engine::render::FrameRecord& frame = headless.LastFrame();
    const engine::render::CameraRecord* globe = frame.FindCamera("Main Camera");
    const engine::render::CameraRecord* top = frame.FindCamera("GlobkinCamera");
    ASSERT_NE(globe, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->ToTarget);
    for (const auto& d : globe->Draws)
        EXPECT_NE(d.Layer, 5) << d.Object;
    // One draw for each renderer of the copy: fewer would mean a part is missing from the picture,
    // more would mean something else got in.
    EXPECT_EQ(top->Draws.size(), RenderersBelow(*copy).size());
    for (const auto& d : top->Draws)
        EXPECT_EQ(d.Layer, 5) << d.Object;
    auto* camera = E->Find("TopPanelGlobkinStage/GlobkinCamera")->GetComponent<engine::render::Camera>();
    ASSERT_NE(camera->TargetTexture, nullptr);
    EXPECT_FALSE(camera->TargetTexture->CpuCopy);
}
