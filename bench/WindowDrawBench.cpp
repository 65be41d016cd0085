// The window's main scene drawn offscreen with GL: one iteration is one frame, and the draw calls per
// frame are reported as a counter. Without a GL context (no offscreen driver, no software rasteriser)
// the benchmark is skipped with the reason.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/testing/TestEngine.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

namespace
{
std::size_t AllDrawCalls(const engine::sdl::GlRenderer& gl)
{
    std::size_t calls = 0;
    for (const auto& [name, count] : gl.DrawCounts())
        calls += count.DrawCalls;
    return calls;
}
} // namespace

static void BM_WindowMainSceneFrame(benchmark::State& state)
{
    // Drawn where nobody sees it unless the caller chose a driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Log::SetStderrEnabled(false);
    engine::testing::TestEngine e(GLOBKINS_ASSETS_DIR);
    std::unique_ptr<engine::sdl::SdlWindow> window;
    try
    {
        window = std::make_unique<engine::sdl::SdlWindow>(*e, "Globkins bench");
    }
    catch (const std::exception& error)
    {
        engine::Log::SetStderrEnabled(true);
        state.SkipWithError((std::string("no GL context: ") + error.what()).c_str());
        return;
    }
    window->SetVsync(false);
    auto gl = std::make_unique<engine::sdl::GlRenderer>(*e);
    gl->CountDraws = true;
    e->SetBuildScenes(
        e->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
    e->LoadScene("Main");
    e.Frames(10); // the planet's meshes uploaded, the sub-load volume settled
    gl->Finish();
    const std::size_t before = AllDrawCalls(*gl);
    for (auto _ : state)
    {
        e.Frames(1);
        gl->Finish();
        window->Present();
    }
    state.counters["draw_calls"] = double(AllDrawCalls(*gl) - before) / double(state.iterations());
    e->Shutdown();
    gl.reset();
    window.reset();
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_WindowMainSceneFrame)->Unit(benchmark::kMillisecond);
