// The committed main scene run headless with every layer linked: its systems start in order, the state
// listeners hear the first state and the planet comes up from the committed planet.
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Text.h"
#include "framework/GameStates/GameStateGraph.h"
#include "world/CountryHandler.h"
#include "world/PlanetSaveSubject.h"
#include "world/PlanetSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> SystemNames(const nlohmann::json& scene)
{
    std::vector<std::string> out;
    for (auto& o : scene["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "SystemHandler")
                for (auto& s : c["_systems"])
                    out.push_back(s["_name"]);
    return out;
}
} // namespace

TEST(DataMainSceneTest, SystemsStartInOrderAndThePlanetLoads)
{
    engine::testing::TestEngine e;
    const auto names = SystemNames(e->GetAssets().LoadJson("Scenes/Main.scene"));
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    ASSERT_LT(size_t(at("EntitySystem")), names.size());
    // the observer serves the planet's save subject before the planet starts
    EXPECT_EQ(at("UIService"), 0);
    EXPECT_LT(at("UIService"), at("EntitySaveObserver"));
    EXPECT_LT(at("EntitySaveObserver"), at("PlanetSystem"));
    EXPECT_LT(at("PlanetSystem"), at("EntitySystem"));

    engine::LogCapture log;
    e->LoadScene("Main");
    e.Frames(2);
    auto graph = e->GetAssets().Load<Tavrin::GameStates::GameStateGraph>("GameStates/GameStateGraph");
    auto* label = e->Find("MainContainer/DebugGameState")->GetComponent<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), graph->Current()->Name());

    auto* planet = e->Find("Planet")->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>();
    ASSERT_NE(planet, nullptr);
    std::vector<std::string> components;
    for (auto& c : planet->Components())
        components.push_back(c->Type().ShortName);
    EXPECT_EQ(components, (std::vector<std::string>{"MeshImporterComponent", "PlanetChunkSystem",
                                                    "CountryHandler", "PlanetSaveSubject"}));
    EXPECT_GT(planet->Countries.size(), 150u);
    EXPECT_GT(planet->Regions.size(), 500u);
    EXPECT_EQ(planet->GetEntityComponent<Tavrin::Gameplay::Planet::PlanetSaveSubject>()->Key(), "Earth");
    EXPECT_TRUE(log.Contains("countries and"));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
