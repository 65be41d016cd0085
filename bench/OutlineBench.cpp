/*
 * Times the outline rebuild that follows a region changing hands on the real planet. EarthOutlines
 * sets up only the mesh importer, the country registry and the outline component; the benchmark
 * then picks the country with the most outline points and a foreign region that touches it. The
 * timed loop passes that region back and forth through SwitchRegion, with an untimed frame after
 * each move. Without such a pair in the assets the benchmark reports an error and stops.
 */
#include "engine/testing/TestEngine.h"
#include "world/borders/OutlineGeometry.h"
#include "world/borders/OutlineHandler.h"
#include "world/model/CountryExceptor.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/MeshImporterComponent.h"
#include "world/planet/PlanetSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace Tavrin::Gameplay;
using Countries::ICountry;
using Countries::IRegion;
using Planet::CountryHandler;

// The main scene's outline thresholds.
constexpr float COUNTRY_DISTANCE_THRESHOLD = 0.002001f;
constexpr float LENGTH_THRESHOLD = 0.01536f;

size_t OutlinePoints(const ICountry& country)
{
    size_t n = 0;
    for (auto& r : country.Regions())
        n += r->OutlineVertices().size();
    return n;
}

// The real planet with the countries and their outlines only, so the figure is the outlines' own.
struct EarthOutlines
{
    EarthOutlines()
    {
        // Both resets act on static state that outlives this object, so they run before the setup
        // and again in the destructor, to keep one set-up's lists from reaching the next.
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
        engine::GameObject* object = Engine->CreateObject("Planet");
        Host = object->AddComponent<Planet::PlanetSystem>();
        auto importer = std::make_unique<Planet::MeshImporterComponent>();
        importer->_planetName = "Earth";
        importer->_LODLevels = {"LOD0"};
        Host->AddEntityComponent(std::move(importer));
        Handler = Host->AddEntityComponent(std::make_unique<CountryHandler>());
        auto outlines = std::make_unique<Planet::OutlineHandler>();
        // The thresholds go in before the component is handed over, because std::move leaves the
        // local pointer empty.
        outlines->_countryDistanceThreshold = COUNTRY_DISTANCE_THRESHOLD;
        outlines->_lengthThreshold = LENGTH_THRESHOLD;
        Host->AddEntityComponent(std::move(outlines));
        Host->Initialize(nullptr);
    }
    ~EarthOutlines()
    {
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
    }

    // Largest by outline points, not by number of regions. Ties keep the earlier country, and the
    // result is null when no country qualifies.
    ICountry* Largest() const
    {
        ICountry* best = nullptr;
        for (ICountry* c : Handler->Countries())
            if (!Countries::CountryExceptor::IsVoidlistedByName(c->Key()) &&
                (!best || OutlinePoints(*c) > OutlinePoints(*best)))
                best = c;
        return best;
    }

    // A region of another country whose outline touches the country's: the front of a battle.
    IRegion* Neighbour(const ICountry& country, ICountry*& owner) const
    {
        Planet::PointGrid grid(COUNTRY_DISTANCE_THRESHOLD);
        std::vector<glm::vec3> points;
        for (auto& r : country.Regions())
            for (auto& v : r->OutlineVertices())
            {
                // The size before the push is the index the point is about to get, so an id from
                // the grid leads back to its position in points.
                grid.Add(v, int(points.size()));
                points.push_back(v);
            }
        for (ICountry* c : Handler->Countries())
        {
            if (c == &country || Countries::CountryExceptor::IsVoidlistedByName(c->Key())) continue;
            for (auto& r : c->Regions())
                for (auto& v : r->OutlineVertices())
                {
                    // The grid only proposes candidates; the exact distance decides, and a
                    // distance equal to the threshold does not count.
                    bool near = false;
                    grid.Near(
                        v, [&](int i)
                        { near = near || glm::distance(v, points[size_t(i)]) < COUNTRY_DISTANCE_THRESHOLD; });
                    if (near)
                    {
                        // Written only on success: when nullptr is returned, the caller's pointer
                        // keeps its old value.
                        owner = c;
                        return r.get();
                    }
                }
        }
        return nullptr;
    }

    engine::testing::TestEngine Engine;
    Planet::PlanetSystem* Host = nullptr;
    CountryHandler* Handler = nullptr;
};

// A won battle on the largest country's border moves one region and rebuilds both countries' outlines
// on the territory notices, as the game does; the region goes back and forth so the world stays put.
void BM_OutlinesAfterBattleOnLargestCountry(benchmark::State& state)
{
    EarthOutlines earth;
    ICountry* largest = earth.Largest();
    ICountry* other = nullptr;
    IRegion* front = largest ? earth.Neighbour(*largest, other) : nullptr;
    if (!front)
    {
        state.SkipWithError("no Earth planet with touching countries in the assets");
        return;
    }
    // Built before the first switch, so the counts describe the country without the extra region.
    state.SetLabel(largest->Key() + " (" + std::to_string(largest->Regions().size()) + " regions, " +
                   std::to_string(OutlinePoints(*largest)) + " points) takes " + front->Key() + " from " +
                   other->Key());
    bool taken = false;
    for (auto _ : state)
    {
        // The first iteration moves the region from other to largest, the second moves it back,
        // and so on; the mean therefore blends gaining a region with losing it.
        if (taken)
            earth.Handler->SwitchRegion(largest, front, other, true);
        else
            earth.Handler->SwitchRegion(other, front, largest, true);
        taken = !taken;
        // The replaced lines are destroyed at the frame's end.
        state.PauseTiming();
        earth.Engine.Frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OutlinesAfterBattleOnLargestCountry)->Unit(benchmark::kMillisecond);
} // namespace
