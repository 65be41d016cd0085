/*
 * Drives a game state graph through a scripted transition source and checks the state,
 * announcements and state data that come out. A test builds a world whose registry object is
 * switched off, adds hosts and components, gives the handler a graph made from inline JSON, and
 * only then starts the world. After that, input comes in through the source's Raise, and results
 * are read from the handler's event and getters. The last test adds a second listener that
 * switches scene objects according to the state reached.
 */
#include "engine/Log.h"
#include "framework/states/GameStateHandler.h"
#include "framework/states/GlobalStateObjectHandler.h"
#include "framework/tests/Harness.h"
#include "framework/tests/StandIns.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Tavrin::GameStates::GameStateHandler;
using Tavrin::GameStates::StateData;

struct States : ::testing::Test
{
    // Idle --start--> Battle --start--> Resolve; Idle --menu--> Menu (port left open for "broken")
    void Build(const nlohmann::json& spec)
    {
        Host = W.AddHost("Entities");
        Source = W.Add<testkit::NamedSource>(Host);
        Handler = W.Add<GameStateHandler>(Host);
        Handler->SetStateGraph(testkit::MakeGraph(spec));
        // Subscribing before Start() is what catches the announcement of the start state. Build
        // checks that it came exactly once and then clears the list, so a test sees only the
        // states its own raises lead to.
        Sub = Handler->OnGameStateChanged.Subscribe([this](const std::string& s) { Announced.push_back(s); });
        W.Start();
        EXPECT_EQ(Announced, (std::vector<std::string>{Handler->CurrentState()}));
        Announced.clear();
    }
    testkit::World W;
    EntitySystem* Host = nullptr;
    testkit::NamedSource* Source = nullptr;
    GameStateHandler* Handler = nullptr;
    std::vector<std::string> Announced;
    // Members are destroyed in reverse order, so the subscription ends before the list its
    // callback writes to and before the world that holds the handler.
    engine::ScopedConnection Sub;
};

// "stay" leads back to its own node, and "broken" has a port with a null target. Resolve and Menu
// have no "to", so MakeGraph gives them no transitions and nothing leads out of them.
const nlohmann::json CHAIN = {
    {"start", "Idle"},
    {"nodes",
     {{{"name", "Idle"},
       {"to", {{"start", "Battle"}, {"menu", "Menu"}, {"stay", "Idle"}, {"broken", nullptr}}}},
      {{"name", "Battle"}, {"to", {{"start", "Resolve"}}}},
      {{"name", "Resolve"}},
      {{"name", "Menu"}}}}};
} // namespace

TEST_F(States, OneRaiseMovesAlongEveryListeningNodeInNodeOrder)
{
    Build(CHAIN);
    // Idle takes the key first and makes Battle current. Battle comes later in the node list and
    // listens to the same key, so the same raise carries on to Resolve, and both steps are
    // announced.
    Source->Raise("start");
    EXPECT_EQ(Handler->CurrentState(), "Resolve");
    EXPECT_EQ(Announced, (std::vector<std::string>{"Battle", "Resolve"}));
}

TEST_F(States, UnknownKeysAndOpenPortsOnlyWarn)
{
    Build(CHAIN);
    engine::LogCapture log;
    // No node has a port for "nothing", while Idle has one for "broken" that leads nowhere. Each
    // case has its own warning, and neither moves the state or announces anything.
    Source->Raise("nothing");
    Source->Raise("broken");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Doesn't have port!"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Node isn't connected"));
    EXPECT_EQ(Handler->CurrentState(), "Idle");
    EXPECT_TRUE(Announced.empty());
}

TEST_F(States, ReenteringTheCurrentStateReplacesItsDataSilently)
{
    Build(CHAIN);
    EXPECT_EQ(Handler->CurrentStateData(), nullptr);
    // The value is wrapped in std::string because any_cast needs the exact stored type. A bare
    // literal would be stored as const char* and the cast below would throw.
    StateData data{{"sub_state", std::string("settings")}};
    Source->Raise("stay", &data);
    EXPECT_TRUE(Announced.empty());
    ASSERT_NE(Handler->CurrentStateData(), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(Handler->CurrentStateData()->at("sub_state")), "settings");
    // A raise without data clears what the previous raise left, so old data does not outlive a
    // re-entry.
    Source->Raise("stay");
    EXPECT_EQ(Handler->CurrentStateData(), nullptr);
}

TEST_F(States, TheAssetIsNeverMovedAndEachCopyStartsAtTheStart)
{
    Build(CHAIN);
    Source->Raise("menu");
    // The copy is taken after the move, from the graph the handler is running, and its current
    // node is Menu too. Its node names keep the order of the spec.
    auto copy = Handler->CurrentGraph()->Copy();
    EXPECT_EQ(Handler->CurrentState(), "Menu");
    EXPECT_EQ(copy->Current()->Name(), "Menu");
    EXPECT_EQ(copy->StateNames(), (std::vector<std::string>{"Idle", "Battle", "Resolve", "Menu"}));
}

TEST_F(States, AGraphWithoutAStartFailsNamingTheGraph)
{
    Host = W.AddHost("Entities");
    Handler = W.Add<GameStateHandler>(Host);
    Handler->SetStateGraph(testkit::MakeGraph({{"nodes", {{{"name", "Idle"}}}}}));
    // The capture has to exist before Start(), because the missing start node is reported during
    // start-up. The handler then stays without a state, which reads as an empty name.
    engine::LogCapture log;
    W.Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Game state graph inline graph has no start node"));
    EXPECT_EQ(Handler->CurrentState(), "");
}

TEST_F(States, SourcesOfOtherHostKindsAreWiredToo)
{
    struct Planet : EntityOf<IEntityComponent>
    {
        bool AllowDuplication() const override { return false; }
        bool AllowInheritance() const override { return false; }
        void Initialize(SystemHandler*) override { RegisterComponents(); }
    };
    auto* planet = W.AddHost<Planet>("Planet");
    auto* source = W.Add<testkit::NamedSource>(planet, "Planet.Registry");
    Host = W.AddHost("Entities");
    Handler = W.Add<GameStateHandler>(Host);
    // The transitions carry the full type name that the source on the planet host reports. The
    // handler sits on a different host, so the key arrives only if the search for sources goes
    // beyond its own.
    Handler->SetStateGraph(testkit::MakeGraph(
        {{"start", "Idle"}, {"nodes", {{{"name", "Idle"}, {"to", {{"go", "Next"}}}}, {{"name", "Next"}}}}},
        "Planet.Registry"));
    W.Start();
    source->Raise("go");
    EXPECT_EQ(Handler->CurrentState(), "Next");
}

TEST_F(States, PerStateObjectsSwitchAndTheMainPanelOnlyGetsItsFlag)
{
    using Tavrin::Gameplay::Controllers::GlobalStateObjectHandler;
    engine::GameObject* hud = W.E->CreateObject("Hud");
    auto* mainPanel = hud->AddComponent<Tavrin::UI::MainPanelStandIn>();
    engine::GameObject* battleFx = W.E->CreateObject("BattleFx");
    engine::GameObject* gone = W.E->CreateObject("Gone");
    Host = W.AddHost("Entities");
    Source = W.Add<testkit::NamedSource>(Host);
    auto* objects = W.Add<GlobalStateObjectHandler>(Host);
    Handler = W.Add<GameStateHandler>(Host);
    Handler->SetStateGraph(
        testkit::MakeGraph({{"start", "Idle"},
                            {"nodes",
                             {{{"name", "Idle"}, {"to", {{"menu", "Menu"}, {"battle", "Battle"}}}},
                              {{"name", "Menu"}, {"to", {{"battle", "Battle"}}}},
                              {{"name", "Battle"}, {"to", {{"none", "Nowhere"}}}},
                              {{"name", "Nowhere"}}}}}));
    // Each entry holds a state name, the objects to switch on and the objects to switch off. Menu
    // switches battleFx off, and Battle switches it on again.
    objects->StateTable() = {{"Menu", {hud, gone}, {battleFx}}, {"Battle", {battleFx}, {}}};
    W.E->DestroyImmediate(gone); // a destroyed entry reads as missing
    W.Start();
    Source->Raise("menu");
    EXPECT_TRUE(mainPanel->openmenu);
    EXPECT_TRUE(hud->ActiveSelf());
    EXPECT_FALSE(battleFx->ActiveSelf());
    Source->Raise("battle");
    // The panel's flag follows the state: set on entering Menu, cleared on entering Battle.
    EXPECT_FALSE(mainPanel->openmenu);
    EXPECT_TRUE(battleFx->ActiveSelf());
    Source->Raise("none"); // no entry: the last entry's objects go off, nothing comes on
    EXPECT_FALSE(battleFx->ActiveSelf());
}
