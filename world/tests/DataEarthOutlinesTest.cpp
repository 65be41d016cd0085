// The country lines on the committed planet: rebuilt on every territory notice of a run of conquests, they
// must come out as a handler that builds every line at once from the world as it ends.
#include "engine/render/LineRenderer.h"
#include "world/tests/GlobeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Tavrin::Gameplay;
using world_test::GlobeScene;

namespace
{
// The main scene's outline thresholds.
void UseSceneThresholds(Planet::OutlineHandler& outlines)
{
    outlines._countryDistanceThreshold = 0.002001f;
    outlines._lengthThreshold = 0.01536f;
}
} // namespace

TEST(DataEarthOutlines, LinesRebuiltThroughConquestsEqualLinesBuiltAfresh)
{
    GlobeScene scene(GLOBKINS_ASSETS_DIR, "Earth");
    UseSceneThresholds(*scene.Outlines);
    scene.Initialize();
    auto* handler = scene.Handler;
    Planet::CountryHandler::Country* largest = nullptr;
    for (auto* c : handler->Countries())
        if (!Countries::CountryExceptor::IsVoidlistedByName(c->Key()) &&
            (!largest || c->Regions().size() > largest->Regions().size()))
            largest = c;
    ASSERT_NE(largest, nullptr);

    // The largest country takes the foreign regions nearest its capital, one of them is taken back, and
    // one of its own goes to a neighbour: pieces join, split and come apart again.
    std::vector<std::pair<Planet::CountryHandler::Region*, Planet::CountryHandler::Country*>> taken;
    for (auto* region : handler->GetClosestRegionsTo(largest, 1))
    {
        if (taken.size() == 6) break;
        taken.emplace_back(region, handler->GetCountryByRegion(region));
        handler->SwitchRegion(taken.back().second, region, largest, true);
        scene.Engine.Frames(1);
    }
    ASSERT_EQ(taken.size(), 6u);
    handler->SwitchRegion(largest, taken[1].first, taken[1].second, true);
    for (auto& region : largest->Regions())
        if (region != largest->Capital() && region.get() != taken[0].first)
        {
            handler->SwitchRegion(largest, dynamic_cast<Planet::CountryHandler::Region*>(region.get()),
                                  taken[0].second, true);
            break;
        }
    scene.Engine.Frames(1);

    auto* fresh = scene.Planet->AddEntityComponent(std::make_unique<Planet::OutlineHandler>());
    UseSceneThresholds(*fresh);
    fresh->Init(scene.Planet);
    auto& rebuilt = scene.Outlines->CountryOutlines();
    ASSERT_EQ(rebuilt.size(), fresh->CountryOutlines().size());
    for (auto& [key, line] : fresh->CountryOutlines())
    {
        ASSERT_TRUE(rebuilt.count(key)) << key;
        // Which way round a ring runs rests on a random sample of it.
        std::vector<glm::vec3> expected = line->Positions();
        const auto& got = rebuilt.at(key)->Positions();
        if (got != expected) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << key;
    }
}
