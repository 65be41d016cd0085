#include "world/model/Conquer.h"
#include "world/model/Region.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Tavrin::Gameplay::Countries;

std::shared_ptr<Region> Forces(int a, int b, int c)
{
    auto r = std::make_shared<Region>("R");
    for (int level : {a, b, c})
    {
        r->AddArmyType("unit");
        r->Armies().back()->SetLevel(level);
    }
    return r;
}

// A lost attack with no listeners: the defender keeps most of its armies, so every round fights again.
void BM_ConquerNoListeners(benchmark::State& state)
{
    auto attacker = Forces(6, 2, 9);
    auto defender = Forces(500000, 400000, 100000);
    for (auto _ : state)
    {
        Conquer conquer(static_cast<IRegion*>(attacker.get()), defender.get(), nullptr, nullptr, 0.33333334f);
        benchmark::DoNotOptimize(conquer.StartBattle(true));
        attacker->Armies()[0]->SetLevel(6);
        attacker->Armies()[2]->SetLevel(9);
    }
}
BENCHMARK(BM_ConquerNoListeners);
} // namespace
