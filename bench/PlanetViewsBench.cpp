// The planet's per-frame views (every planet component with a per-frame update) in the main scene.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "world/planet/PlanetSystem.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace
{
// Stderr logging is switched through a static call, so the setting outlives this function; both
// ways out after the load turn it on again.
void BM_MainScenePlanetViews(benchmark::State& state)
{
    engine::Log::SetStderrEnabled(false);
    engine::testing::TestEngine e(GLOBKINS_ASSETS_DIR);
    e->SetBuildScenes(
        e->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
    e->LoadScene("Main");
    // Ten untimed frames let the scene's first-frame work finish before measuring.
    e.Frames(10);
    engine::GameObject* object = e->Find("Planet");
    auto* planet = object ? object->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>() : nullptr;
    if (!planet)
    {
        engine::Log::SetStderrEnabled(true);
        state.SkipWithError("the main scene has no planet");
        return;
    }
    // Update is called directly on the planet system rather than through an engine frame, which
    // keeps other objects' updates out of the figure.
    for (auto _ : state)
        planet->Update();
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_MainScenePlanetViews)->Unit(benchmark::kMicrosecond);
} // namespace
