// Computer battles on the real planet: one battle tick (the draw, the battle, its notices and the
// outline and border rebuilds they cause), and one minute of headless play at 60 frames a second with
// the battles running (an hour is sixty of them).
#include "bench/MainScenePlaying.h"
#include "conquest/computer/AIBattleHandler.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

namespace
{
// The main scene with a two-region country approved as the player's, the computer battles quiet.
struct WarScene : bench::MainScenePlaying
{
    WarScene() : MainScenePlaying(Pick::FirstOfTwoRegions)
    {
        engine::Log::SetStderrEnabled(false);
        Battles = Entities->GetEntityComponent<Tavrin::Gameplay::Controllers::AIBattleHandler>();
        Battles->logging = false;
        E.Frames(2);
    }
    ~WarScene() { engine::Log::SetStderrEnabled(true); }
    Tavrin::Gameplay::Controllers::AIBattleHandler* Battles = nullptr;
};

void BM_ComputerBattleTick(benchmark::State& state)
{
    WarScene s;
    for (auto _ : state)
        s.Battles->Tick();
}
BENCHMARK(BM_ComputerBattleTick)->Unit(benchmark::kMillisecond);

void BM_HeadlessMinuteAtWar(benchmark::State& state)
{
    WarScene s;
    for (auto _ : state)
        s.E.Seconds(60);
}
BENCHMARK(BM_HeadlessMinuteAtWar)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
