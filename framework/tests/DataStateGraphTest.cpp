// The committed state graph against the main scene's tables and the sources that raise its keys.
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Text.h"
#include "framework/states/GameStateGraph.h"
#include "framework/tests/Harness.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
using Tavrin::GameStates::GameStateGraph;
using Tavrin::GameStates::IGameStateTransition;

// These must match the TypeName text of the graph's transitions, because the battle test finds its
// sources by this key and skips the raise when no transition uses it.
const char* BATTLE_SOURCE = "Tavrin.Gameplay.Controllers.BattleHandler";
const char* TERRITORY_SOURCE = "Tavrin.Gameplay.Planet.CountryHandler";

struct DataStateGraph : ::testing::Test
{
    // gtest builds a new fixture for each test, so the engine, graph and tables are loaded again
    // and no test sees another's changes.
    DataStateGraph()
    {
        Graph = E->GetAssets().Load<GameStateGraph>("GameStates/GameStateGraph");
        for (auto& s : E->GetAssets().LoadJson("GameStates/PlannedSources")["sources"])
            Planned[s["TypeName"].get<std::string>()] = s;
        // Only the address is kept, so the document must stay loaded in the asset store for as
        // long as a test reads it.
        Scene = &E->GetAssets().LoadJson("Scenes/Main.scene");
    }

    // A copy of the graph with one named source per transition type, wired in.
    auto WiredCopy(std::map<std::string, std::unique_ptr<testkit::NamedSource>>& sources) const
    {
        // Wiring and moving the current state happen on the copy, which leaves Graph untouched for
        // the next copy a test takes.
        auto copy = Graph->Copy();
        // Transitions that share a TypeName share one source, so a single Raise reaches them all.
        for (auto& n : copy->Nodes())
            for (auto& t : n->Transitions())
                if (!sources.count(t.TypeName))
                    sources[t.TypeName] = std::make_unique<testkit::NamedSource>(t.TypeName);
        // The list carries bare pointers and the caller's map keeps ownership, so the map has to
        // outlive the copy. The tests declare it first, and it is therefore destroyed last.
        std::vector<IGameStateTransition*> list;
        for (auto& [name, s] : sources)
            list.push_back(s.get());
        copy->InitializeTransitions(list);
        return copy;
    }

    // Every component of the main scene's entity hosts, in list order, as JSON.
    std::vector<nlohmann::json> HostComponents() const
    {
        std::vector<nlohmann::json> out;
        // value() returns a copy of the components, or an empty array for an object that has none,
        // so every entry pushed here is independent of the loaded scene.
        for (auto& o : (*Scene)["objects"])
            for (auto& c : o.value("components", nlohmann::json::array()))
                if (c["type"] == "EntitySystem")
                    for (auto& e : c["_componentsList"])
                        out.push_back(e);
        return out;
    }

    // A planned entry decides the answer alone, even when the type is also registered. Otherwise
    // an instance is made and asked for its keys.
    bool KeyRaisedBy(const std::string& source, const std::string& key) const
    {
        if (auto it = Planned.find(source); it != Planned.end())
        {
            // Keys must be present in every planned entry, even if empty, since it is read from
            // const JSON without a check; KeyPattern is optional.
            for (auto& k : it->second["Keys"])
                if (k == key) return true;
            // regex_match needs the whole key to fit: a pattern Nuke_(start|stop) would accept
            // Nuke_start but refuse Nuke_started.
            return it->second.contains("KeyPattern") &&
                   std::regex_match(key, std::regex(it->second["KeyPattern"].get<std::string>()));
        }
        auto made = engine::TypeRegistry::Create(source);
        // The cast gives null for a type that is no transition, which then counts as not raising
        // the key. The object stays owned by made, so the pointer must not leave this function.
        auto* transition = dynamic_cast<IGameStateTransition*>(made.get());
        if (!transition) return false;
        for (auto& k : transition->TransitionKeys())
            if (k == key) return true;
        return false;
    }

    // Declared first so that it is destroyed last, after the graph that was loaded through it.
    engine::testing::TestEngine E;
    std::shared_ptr<GameStateGraph> Graph;
    std::map<std::string, nlohmann::json> Planned;
    const nlohmann::json* Scene = nullptr;
};
} // namespace

TEST_F(DataStateGraph, EveryStateTheMainSceneNamesExists)
{
    auto names = Graph->StateNames();
    std::set<std::string> known(names.begin(), names.end());
    std::vector<std::string> used;
    for (auto& c : HostComponents())
    {
        // A tick entry lists several states while an object entry names just one, hence the extra
        // loop here.
        for (auto& entry : c.value("_tickStateData", nlohmann::json::array()))
            for (auto& state : entry["States"])
                used.push_back(state);
        for (auto& entry : c.value("_objectStateData", nlohmann::json::array()))
            used.push_back(entry["State"]);
    }
    for (auto& state : used)
        EXPECT_TRUE(known.count(state) > 0) << state;
    // Without this the test would pass on a scene whose hosts or tables had gone, because the loop
    // above would have nothing to check.
    EXPECT_FALSE(used.empty());
}

TEST_F(DataStateGraph, EveryTransitionNamesAKnownSourceAndAKeyItRaises)
{
    for (auto& node : Graph->Nodes())
        for (auto& t : node->Transitions())
        {
            const bool known = engine::TypeRegistry::Find(t.TypeName) || Planned.count(t.TypeName);
            EXPECT_TRUE(known) << node->Name() << ": " << t.TypeName;
            // An unknown type has already failed above, so asking for its keys would only report
            // the same mistake twice.
            if (known)
            {
                EXPECT_TRUE(KeyRaisedBy(t.TypeName, t.TransitionKey))
                    << node->Name() << ": " << t.TypeName << " does not raise " << t.TransitionKey;
            }
        }
}

TEST_F(DataStateGraph, EveryStateIsReachableFromTheStart)
{
    const auto& g = Graph->Graph();
    // Start is used as an index below, where a negative value would turn into a huge size_t, so
    // the test has to stop here.
    ASSERT_GE(g.Start, 0);
    std::vector<bool> seen(g.Nodes.size(), false);
    std::vector<int> todo{g.Start};
    while (!todo.empty())
    {
        int n = todo.back();
        todo.pop_back();
        // A node can be pushed several times before it is visited; skipping it here is also what
        // ends the walk on cycles.
        if (seen[size_t(n)]) continue;
        seen[size_t(n)] = true;
        // A negative output leads to no node and must not be followed.
        for (int o : g.Nodes[size_t(n)].Outputs)
            if (o >= 0) todo.push_back(o);
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i]) << g.Nodes[i].Name << " cannot be reached";
}

TEST_F(DataStateGraph, AComputerBattleInAnyStateLeavesAStateThatCanBeLeft)
{
    for (auto& node : Graph->Nodes())
    {
        std::map<std::string, std::unique_ptr<testkit::NamedSource>> sources;
        auto copy = WiredCopy(sources);
        // The node belongs to Graph, so its index is used to find the counterpart in the copy.
        copy->SetCurrent(copy->Node(node->Index()));
        // Capturing starts after the wiring, so only warnings caused by the two raises are
        // counted.
        engine::LogCapture log;
        // The count check matters because operator[] would insert a null pointer for a source that
        // no transition names, and Raise would then go through it.
        if (sources.count(BATTLE_SOURCE)) sources[BATTLE_SOURCE]->Raise("start");
        if (sources.count(TERRITORY_SOURCE)) sources[TERRITORY_SOURCE]->Raise("battle_applying");
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0) << "battle in " << node->Name();
        Tavrin::GameStates::GameStateNode& after = *copy->Current();
        const auto& outputs = copy->Graph().Nodes[size_t(after.Index())].Outputs;
        bool canLeave = false;
        // An output back to the same state is no way out: for state 3, outputs {-1, 3} fail and
        // {-1, 3, 5} pass.
        for (int o : outputs)
            canLeave |= o >= 0 && o != after.Index();
        EXPECT_TRUE(canLeave) << "a battle in " << node->Name() << " leaves the graph stuck in "
                              << after.Name();
    }
}

TEST_F(DataStateGraph, TheMainSceneOrdersItsListenersBeforeTheHandlerAndTheInterfaceFirst)
{
    std::vector<std::string> types;
    for (auto& c : HostComponents())
        types.push_back(c["type"]);
    // Gives the position of the first match, or types.size() when the type is absent. A missing
    // listener therefore fails the order check too, as its position is not below the handler's.
    auto at = [&](const std::string& t) { return std::find(types.begin(), types.end(), t) - types.begin(); };
    const auto handler = at("Tavrin.GameStates.GameStateHandler");
    ASSERT_LT(size_t(handler), types.size());
    for (const char* listener :
         {"Tavrin.Gameplay.Controllers.GlobalTickSystem",
          "Tavrin.Gameplay.Controllers.GlobalStateObjectHandler", "GameStateHandlerDebug"})
        EXPECT_LT(at(listener), handler) << listener;
    EXPECT_LT(size_t(at("MenuStateTransition")), types.size());
}

namespace
{
// Whether a ticking class ticks in a state by the main scene's table: the first entry naming the state,
// its exception for the class if any, else its switch; a state in no entry stops everything.
bool TicksIn(const nlohmann::json& scene, const std::string& state, const std::string& shortName)
{
    for (auto& o : scene["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            for (auto& e : c.value("_componentsList", nlohmann::json::array()))
                if (e["type"] == "Tavrin.Gameplay.Controllers.GlobalTickSystem")
                    for (auto& entry : e["_tickStateData"])
                        for (auto& s : entry["States"])
                            if (s == state)
                            {
                                // Exceptions are searched before the switch: with ActiveTick true
                                // and an exception setting AIBattleHandler to false,
                                // AIBattleHandler gets false while IncomeHandler gets true.
                                for (auto& x : entry["TickExceptions"])
                                    if (x["ExceptionType"] == shortName) return x["Active"].get<bool>();
                                return entry["ActiveTick"].get<bool>();
                            }
    return false;
}
} // namespace

TEST_F(DataStateGraph, AimingAndTheStrikeHoldComputerBattlesButNotIncome)
{
    for (const char* state : {"NukeSelection", "Cutscene"})
    {
        EXPECT_FALSE(TicksIn(*Scene, state, "AIBattleHandler")) << state;
        EXPECT_FALSE(TicksIn(*Scene, state, "RebellionHandler")) << state;
        // A true answer also shows that the state has an entry, without which the two false
        // answers above would prove little.
        EXPECT_TRUE(TicksIn(*Scene, state, "IncomeHandler")) << state;
        EXPECT_TRUE(TicksIn(*Scene, state, "UIHandler")) << state;
    }
    // The counterpart in Idle shows that the class does tick under this name, so the refusals
    // above come from the state.
    EXPECT_TRUE(TicksIn(*Scene, "Idle", "AIBattleHandler"));
}

TEST_F(DataStateGraph, TheNukeStrikeGoesFromAimingThroughItsCutsceneBackToIdle)
{
    // One move: Source raises Key, after which the current state must be named Then.
    struct Step
    {
        const char* Source;
        const char* Key;
        const char* Then;
    };
    const char* NUKE = "Tavrin.Gameplay.Controllers.NukeController";
    const std::vector<std::vector<Step>> paths = {
        // Approved: the camera-locking strike cutscene raises its start and stop keys.
        {{NUKE, "nuke_selection_on", "NukeSelection"},
         {"CutsceneSystem", "Nuke_start", "Cutscene"},
         {"CutsceneSystem", "Nuke_stop", "Idle"}},
        // Cancelled.
        {{NUKE, "nuke_selection_on", "NukeSelection"}, {NUKE, "nuke_selection_off", "Idle"}},
    };
    for (auto& path : paths)
    {
        std::map<std::string, std::unique_ptr<testkit::NamedSource>> sources;
        auto copy = WiredCopy(sources);
        // Each path begins in Idle on its own copy, so the end of one cannot influence the next.
        copy->SetCurrent(*copy->FindNode("Idle"));
        for (const Step& step : path)
        {
            // Every Source in the table must be named by some transition, since the lookup has no
            // guard against a missing one.
            sources[step.Source]->Raise(step.Key);
            EXPECT_EQ(copy->Current()->Name(), step.Then) << step.Key;
        }
    }
}
