#include "engine/Assets.h"
#include "engine/testing/TestEngine.h"
#include "world/model/CountryHolder.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Tavrin::Gameplay::Countries;

const char* const EARTH = "Planets/Earth/LOD0/CountriesData";

// The real planet's countries asset into the world model, as the importer does at every scene start.
void BM_LoadEarthCountries(benchmark::State& state)
{
    engine::Assets assets(engine::testing::DefaultAssetsRoot());
    if (!assets.Exists(EARTH))
    {
        state.SkipWithError("no Earth planet in the assets");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CountryHolder::Load(assets, EARTH));
}
BENCHMARK(BM_LoadEarthCountries)->Unit(benchmark::kMillisecond);

// The live world and the registry's start state are both deep copies of the asset.
void BM_CopyEarthCountries(benchmark::State& state)
{
    engine::Assets assets(engine::testing::DefaultAssetsRoot());
    if (!assets.Exists(EARTH))
    {
        state.SkipWithError("no Earth planet in the assets");
        return;
    }
    auto holder = CountryHolder::Load(assets, EARTH);
    for (auto _ : state)
        benchmark::DoNotOptimize(holder->Countries());
}
BENCHMARK(BM_CopyEarthCountries)->Unit(benchmark::kMillisecond);
} // namespace
