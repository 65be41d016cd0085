// The gameplay event bus and the player's income: one code raised to twenty listeners, and the income's
// per-second payment and recomputation over a large player country in the main scene.
#include "bench/MainScenePlaying.h"
#include "conquest/economy/IncomeHandler.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "framework/events/GameplayEventBus.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_GameplayEventToTwentyListeners(benchmark::State& state)
{
    Tavrin::Gameplay::GameplayEvent bus;
    int heard = 0;
    std::vector<engine::ScopedConnection> listeners;
    for (int i = 0; i < 20; ++i)
        listeners.emplace_back(bus.Subscribe([&](const std::string&, const Tavrin::Gameplay::EventArgs& args)
                                             { heard += int(args.size()); }));
    int country = 0, defender = 0;
    const std::string code = "player_fight";
    for (auto _ : state)
        bus.Raise(code, {&country, &defender, true});
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_GameplayEventToTwentyListeners);

// The main scene with its largest country approved as the player's, every building at level 1.
struct PlayingScene : bench::MainScenePlaying
{
    PlayingScene()
    {
        Income = Entities->GetEntityComponent<Tavrin::Gameplay::Controllers::IncomeHandler>();
        for (auto& region : Country->Regions())
            for (auto& b : region->Buildings())
                b->SetLevel(1);
    }
    Tavrin::Gameplay::Controllers::IncomeHandler* Income = nullptr;
};

void BM_IncomeTick(benchmark::State& state)
{
    PlayingScene s;
    for (auto _ : state)
        s.Income->Tick();
    state.counters["regions"] = double(s.Country->Regions().size());
}
BENCHMARK(BM_IncomeTick);

void BM_IncomeRecompute(benchmark::State& state)
{
    PlayingScene s;
    for (auto _ : state)
        s.Income->UpdateIncome(s.Country);
    state.counters["regions"] = double(s.Country->Regions().size());
}
BENCHMARK(BM_IncomeRecompute)->Unit(benchmark::kMicrosecond);
} // namespace
