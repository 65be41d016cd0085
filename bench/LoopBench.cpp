// The headless loop on the main scene: one benchmark iteration is one frame.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioService.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/testing/TestEngine.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

static void BM_HeadlessMainSceneFrame(benchmark::State& state)
{
    engine::Log::SetStderrEnabled(false);
    engine::testing::TestEngine e(GLOBKINS_ASSETS_DIR);
    e->SetBuildScenes(
        e->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
    e->LoadScene("Main");
    e.Frames(10);
    for (auto _ : state)
        e->Step(1.f / 60.f);
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_HeadlessMainSceneFrame);

// The game's headless run: the main scene with the whole planet and the headless renderer that records
// nothing, for a fixed number of frames per iteration (one game minute).
static void BM_HeadlessMainSceneMinute(benchmark::State& state)
{
    constexpr int FRAMES = 3600;
    engine::Log::SetStderrEnabled(false);
    engine::testing::TestEngine e(GLOBKINS_ASSETS_DIR);
    engine::render::HeadlessRenderer headless(*e);
    headless.RecordDraws = false;
    engine::audio::AudioService::Of(*e).Headless()->MeasurePeaks = false;
    e->SetBuildScenes(
        e->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
    e->LoadScene("Main");
    e.Frames(10);
    for (auto _ : state)
        e.Frames(FRAMES);
    state.counters["frame_us"] = benchmark::Counter(
        double(FRAMES) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_HeadlessMainSceneMinute)->Unit(benchmark::kMillisecond)->Iterations(5);
