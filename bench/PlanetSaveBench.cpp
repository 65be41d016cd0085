#include "engine/testing/TestEngine.h"
#include "framework/save/SaveLoad.h"
#include "framework/save/SaveObservers.h"
#include "world/model/Conquer.h"
#include "world/model/CountryExceptor.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/MeshImporterComponent.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/planet/PlanetSaveSubject.h"
#include "world/planet/PlanetSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace
{
using namespace Tavrin::Gameplay;
using Countries::ICountry;
using Countries::IRegion;

// The main scene's planet over the real Earth: importer, chunk system, registry and save subject.
struct EarthPlanet
{
    EarthPlanet()
    {
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
        auto* object = E->CreateObject("Planet");
        Host = object->AddComponent<Planet::PlanetSystem>();
        auto importer = std::make_unique<Planet::MeshImporterComponent>();
        importer->_LODLevels = {"LOD0"};
        Importer = Host->AddEntityComponent(std::move(importer));
        Host->AddEntityComponent(std::make_unique<Planet::PlanetChunkSystem>());
        Handler = Host->AddEntityComponent(std::make_unique<Planet::CountryHandler>());
        Subject = Host->AddEntityComponent(std::make_unique<Planet::PlanetSaveSubject>());
        Subject->_planetKey = "Earth";
    }
    ~EarthPlanet()
    {
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
    }
    bool Exists() { return E->GetAssets().Exists(Importer->CountriesPath() + ".json"); }

    engine::testing::TestEngine E;
    Planet::PlanetSystem* Host = nullptr;
    Planet::MeshImporterComponent* Importer = nullptr;
    Planet::CountryHandler* Handler = nullptr;
    Planet::PlanetSaveSubject* Subject = nullptr;
};

void SetArmies(IRegion* region, int level)
{
    for (auto& a : region->Armies())
        a->SetLevel(level);
}

// A won battle announced as the battle rules do: the defender's change notification and the two
// territory events reach the registry, the save subject, the observer and the store's queue.
void BM_BattleReachingRegistryAndSaveSubject(benchmark::State& state)
{
    EarthPlanet p;
    if (!p.Exists())
    {
        state.SkipWithError("no Earth planet in the assets");
        return;
    }
    SaveLoad::SaveObserverCore observer;
    observer.Subscribe(p.Subject, true);
    observer.Load(p.Subject, true);
    p.Host->Initialize(nullptr);

    // Two neighbours trade one region back and forth.
    ICountry* x = p.Handler->Countries()[0];
    ICountry* y = p.Handler->Countries()[1];
    IRegion* fromX = x->Regions().front().get();
    IRegion* fromY = y->Regions().front().get();
    IRegion* traded = y->Regions().back().get();
    if (fromY == traded)
    {
        state.SkipWithError("the second country needs two regions");
        return;
    }
    bool toX = true;
    for (auto _ : state)
    {
        ICountry* attacker = toX ? x : y;
        ICountry* defender = toX ? y : x;
        IRegion* from = toX ? fromX : fromY;
        SetArmies(from, 10);
        SetArmies(traded, 1);
        Countries::Conquer battle(from, traded, attacker, defender, 0.33333334f);
        auto result = battle.StartBattle(true);
        p.Handler->SwitchRegion(defender, traded, attacker, false);
        p.Handler->ApplyRegionChanges(result);
        toX = !toX;
    }
    SaveLoad::SaveLoad::Instance()->SaveFile();
}
BENCHMARK(BM_BattleReachingRegistryAndSaveSubject)->Unit(benchmark::kMicrosecond);

// The registry's start with a saved record for every region (each moved to the next country), against
// the same start with no save: the difference is the cost of applying the saved world.
void RegistryStart(benchmark::State& state, bool withRecords)
{
    EarthPlanet p;
    if (!p.Exists())
    {
        state.SkipWithError("no Earth planet in the assets");
        return;
    }
    std::map<std::string, engine::Value> stored;
    engine::Value::List keys;
    p.Importer->Load(p.Host);
    if (withRecords)
    {
        const auto countries = p.Importer->StartCountries();
        for (size_t i = 0; i + 1 < countries.size(); ++i)
            for (auto& r : countries[i]->Regions())
            {
                CountrySaveData record(r->Key());
                record.CountryKey = countries[(i + 1) % (countries.size() - 1)]->Key();
                record.CountryName = "Saved name";
                record.CapitalKey = r->Key();
                record.Explored = true;
                for (auto& b : r->Buildings())
                    record.Buildings.push_back({3, b->Key()});
                for (auto& a : r->Armies())
                    record.Armies.push_back({7, a->Key()});
                stored[r->Key()] = record.ToValue();
                keys.push_back(r->Key());
            }
    }
    engine::ScopedConnection serve = p.Subject->OnLoadRequest().Subscribe(
        [&](SaveLoad::ISaveSubject* s) {
            s->Load({s->Key(), stored[s->Key()]});
        });
    p.Subject->Load({"Earth", engine::Value(keys)});
    // The host's own start is left out: the save subject comes after the registry and is not
    // listening yet while the saved world is applied.

    for (auto _ : state)
    {
        p.Host->Countries = p.Importer->StartCountries();
        const auto start = std::chrono::steady_clock::now();
        p.Handler->Init(p.Host);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["records"] = double(keys.size());
}
void BM_RegistryStartWithoutSave(benchmark::State& state)
{
    RegistryStart(state, false);
}
void BM_RegistryStartApplyingEveryRegion(benchmark::State& state)
{
    RegistryStart(state, true);
}
BENCHMARK(BM_RegistryStartWithoutSave)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryStartApplyingEveryRegion)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
