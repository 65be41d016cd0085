// The headless loop on the main scene: one benchmark iteration is one frame.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

static void BM_HeadlessMainSceneFrame(benchmark::State& state)
{
    engine::Log::SetStderrEnabled(false);
    engine::testing::TestEngine e(GLOBKINS_ASSETS_DIR);
    e->SetBuildScenes(e->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
    e->LoadScene("Main");
    e.Frames(10);
    for (auto _ : state)
        e->Step(1.f / 60.f);
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_HeadlessMainSceneFrame);
