#include "framework/runtime/EntitySystem.h"
#include "world/buildings/BuildingsHandler.h"
#include "world/buildings/BuildingsView.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Region.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/tests/GlobeScene.h"
#include "world/tests/SavedPlanet.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tavrin::Gameplay::Planet;
using Tavrin::Gameplay::Countries::ICountry;
using Tavrin::Gameplay::Countries::IRegion;
using world_test::GlobeScene;

namespace
{
// Gives every region a building whose key has no balance asset, before the buildings handler starts.
class FarmBuilder : public IPlanetComponentInit
{
    ENGINE_TYPE_INLINE(FarmBuilder, engine::Reflected, "WorldTest.FarmBuilder")
public:
    void Init(PlanetSystem* planet) override
    {
        for (auto& region : planet->Regions)
            if (auto* r = dynamic_cast<Tavrin::Gameplay::Countries::Region*>(region.get()))
                r->AddBuilding(std::make_shared<Tavrin::Gameplay::Countries::Building>(
                    "farm", "farm", TransformData(region->MiddlePosition(), {0, 0, 0}, {1, 1, 1})));
    }
};

// The conquest layer's inspections, reduced to their event.
class FakeInspections : public Tavrin::Gameplay::Controllers::InspectionSystemBase
{
    ENGINE_TYPE_INLINE(FakeInspections, Tavrin::Gameplay::Controllers::InspectionSystemBase,
                       "WorldTest.FakeInspections")
public:
    void Inspect(ICountry* country, IRegion* region) { OnRegionInspected.Raise(country, region); }
};

// The fixture planet with the chunk system, the buildings handler and its view, and an entity-system host
// with the inspections. In the fixture's balance only "city" names a model; "factory" names none.
struct BuildingsScene : GlobeScene
{
    BuildingsScene()
    {
        engine::GameObject* entities = Engine->CreateObject("EntitySystem");
        auto* host = entities->AddComponent<EntitySystem>();
        Inspections = host->AddEntityComponent(std::make_unique<FakeInspections>());
        Systems->AddSystem(entities);
        Chunks = Add<PlanetChunkSystem>();
        Add<FarmBuilder>();
        Buildings = Add<BuildingsHandler>();
        Buildings->_scaleMultiplier = 0.02f;
        View = Add<BuildingsView>();
        View->_viewLodLevels = {{"CLOSE"}, {"MIDDLE"}};
    }

    IRegion* Region(const std::string& key)
    {
        for (auto& r : Planet->Regions)
            if (r->Key() == key) return r.get();
        return nullptr;
    }
    // "key:level" of every building of the region's estate.
    std::vector<std::string> Levels(const std::string& key)
    {
        std::vector<std::string> out;
        for (auto& b : Region(key)->Buildings())
            out.push_back(b->Key() + ":" + std::to_string(b->Level()));
        return out;
    }
    void SetLevels(const std::string& key, int level)
    {
        for (auto& b : Region(key)->Buildings())
            b->SetLevel(level);
    }
    // Whether each model of the region is active, in the entry's order.
    std::vector<bool> Shown(const std::string& key)
    {
        std::vector<bool> out;
        for (auto& data : Buildings->Buildings().at(key))
            out.push_back(data.Object->Owner().ActiveSelf());
        return out;
    }
    // Status changes heard per region key from now on.
    std::map<std::string, int>& CountChanges()
    {
        _counting =
            Handler->OnRegionStatusChanged.Subscribe([this](ICountry*, IRegion* r) { ++Changes[r->Key()]; });
        return Changes;
    }

    FakeInspections* Inspections = nullptr;
    PlanetChunkSystem* Chunks = nullptr;
    BuildingsHandler* Buildings = nullptr;
    BuildingsView* View = nullptr;
    std::map<std::string, int> Changes;

private:
    engine::ScopedConnection _counting;
};

using Strings = std::vector<std::string>;
using Flags = std::vector<bool>;
} // namespace

TEST(BuildingsHandlerTest, ModelsStandHiddenOnTheirPlacementsAndJoinTheirRegionsChunk)
{
    BuildingsScene scene;
    scene.Initialize();
    auto& buildings = scene.Buildings->Buildings();
    EXPECT_EQ(buildings.size(), scene.Planet->Regions.size()) << "every region has an entry";
    EXPECT_EQ(scene.Buildings->Objects().size(), scene.Planet->Regions.size());
    for (auto& region : scene.Planet->Regions)
    {
        // Only the city has a model: the factory's asset names none and the farm has no asset.
        auto& list = buildings.at(region->Key());
        ASSERT_EQ(list.size(), 1u) << region->Key();
        const BuildingsHandler::BuildingData& city = list.front();
        EXPECT_EQ(city.Building->Key(), "city");
        engine::GameObject& model = city.Object->Owner();
        EXPECT_FALSE(model.ActiveSelf());
        EXPECT_EQ(model.Transform().Parent(), &scene.Object->Transform()) << "under the planet";

        auto* placed = dynamic_cast<Tavrin::Gameplay::Countries::Building*>(city.Building.get());
        const glm::vec3 position = placed->TransformData()->Position;
        EXPECT_EQ(model.Transform().LocalPosition(), position);
        EXPECT_FLOAT_EQ(model.Transform().LocalScale().x, 0.02f);
        // The body stands on the surface: its up points away from the globe's centre.
        const glm::vec3 up = city.Object->ChildObject->Transform().Up();
        EXPECT_GT(glm::dot(up, glm::normalize(position)), 0.99f) << region->Key();

        const auto* chunk = scene.Chunks->Chunk(region->Key());
        ASSERT_NE(chunk, nullptr);
        EXPECT_TRUE(std::any_of(chunk->ChunkObjects.begin(), chunk->ChunkObjects.end(),
                                [&](auto& o) { return o.Get() == city.Object->ChildObject.Get(); }));
    }
}

TEST(BuildingsHandlerTest, AConquestResetsTheWholeEstateWithOneRegionChange)
{
    // Hooked: the region hears its units (a region that changed owner); unhooked: a region of the start.
    for (const bool hooked : {true, false})
    {
        BuildingsScene scene;
        scene.Initialize();
        auto* alpha = scene.Handler->GetCountry("AAA");
        auto* beta = scene.Handler->GetCountry("BBB");
        IRegion* region = scene.Region("R_BBB-2");
        if (hooked) region->SubscribeToUnits();
        scene.SetLevels("R_BBB-2", 3);
        auto& changes = scene.CountChanges();

        // A lost attack names the defender with the attacker's region, and the loser's half names none.
        scene.Handler->OnRegionTerritoryChanged.Raise(alpha, region);
        scene.Handler->OnRegionTerritoryChanged.Raise(beta, nullptr);
        EXPECT_EQ(scene.Levels("R_BBB-2"), (Strings{"city:3", "factory:3", "farm:3"})) << hooked;
        EXPECT_EQ(changes["R_BBB-2"], 0) << hooked;

        scene.Handler->SwitchRegion(beta, region, alpha, true);
        EXPECT_EQ(scene.Levels("R_BBB-2"), (Strings{"city:0", "factory:0", "farm:0"})) << hooked;
        EXPECT_EQ(changes["R_BBB-2"], 1) << hooked;
    }
}

TEST(BuildingsHandlerTest, AnInspectionRaisesOnlyTheModelledBuildingsToOne)
{
    BuildingsScene scene;
    scene.Initialize();
    IRegion* region = scene.Region("R_AAA-1");
    region->SubscribeToUnits();
    auto& changes = scene.CountChanges();
    scene.Inspections->Inspect(scene.Handler->GetCountry("BBB"), region);
    EXPECT_EQ(scene.Levels("R_AAA-1"), (Strings{"city:1", "factory:0", "farm:0"}));
    EXPECT_EQ(changes["R_AAA-1"], 1);
    EXPECT_EQ(scene.Levels("R_AAA-2"), (Strings{"city:0", "factory:0", "farm:0"}));
}

TEST(BuildingsHandlerTest, TheSaveRecordOfAConqueredRegionShowsItsBuildingsAtZero)
{
    world_test::SavedPlanet p;
    // Restored owners are announced while the registry starts; a handler started after it keeps them.
    p.StoredRecords({{"R_BBB-2", "BBB", "R_BBB-1", "Beta", true, {{3, "city"}, {2, "factory"}}, {}}});
    p.Start(true, [](world_test::PlanetScene& s) { s.Add<BuildingsHandler>(); });
    EXPECT_EQ(p.Buildings("R_BBB-2"), (Strings{"city:3", "factory:2"}));

    p.Handler->SwitchRegion(p.Country("BBB"), p.Region("R_BBB-2"), p.Country("AAA"), true);
    const engine::Value record = p.Saved("R_BBB-2");
    ASSERT_TRUE(record.IsMap());
    EXPECT_EQ(record.Find("CountryKey")->AsString(), "AAA");
    const engine::Value zero =
        world_test::MakeRecord({"R_BBB-2", "AAA", "", "", true, {{0, "city"}, {0, "factory"}}, {}});
    EXPECT_EQ(*record.Find("Buildings"), *zero.Find("Buildings"));
}

TEST(BuildingsViewTest, TheFirstCameraNoticeShowsStandingBuildingsOfItsBand)
{
    BuildingsScene scene;
    scene.Initialize();
    scene.SetLevels("R_AAA-1", 2);
    scene.SetLevels("R_BBB-1", 1);
    scene.View->RegionChanged(nullptr, nullptr);
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{false}) << "no camera state heard yet";

    scene.Rig->Enter("CLOSE");
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{true});
    EXPECT_EQ(scene.Shown("R_BBB-1"), Flags{true});
    EXPECT_EQ(scene.Shown("R_AAA-2"), Flags{false}) << "level 0: not built";

    scene.Rig->Enter("FAR");
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{false});
    scene.Rig->Enter("MIDDLE");
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{true});

    // The skin shop's switch hides everything, whatever the levels, until it is switched back.
    scene.View->SetEnabled(false);
    for (auto& region : scene.Planet->Regions)
        EXPECT_EQ(scene.Shown(region->Key()), Flags{false}) << region->Key();
    scene.SetLevels("R_AAA-2", 1);
    EXPECT_EQ(scene.Shown("R_AAA-2"), Flags{false});
    scene.View->SetEnabled(true);
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{true});
    EXPECT_EQ(scene.Shown("R_AAA-2"), Flags{true});
}

TEST(BuildingsViewTest, ConquestHidesInspectionShowsAndALostAttackChangesNothing)
{
    BuildingsScene scene;
    scene.Initialize();
    scene.Rig->Enter("CLOSE");
    auto* alpha = scene.Handler->GetCountry("AAA");
    auto* beta = scene.Handler->GetCountry("BBB");
    scene.SetLevels("R_BBB-1", 4);
    scene.Region("R_BBB-1")->TriggerChangeEvent(); // as an upgrade announces itself
    EXPECT_EQ(scene.Shown("R_BBB-1"), Flags{true}) << "a status change anywhere shows it at once";

    scene.Handler->OnRegionTerritoryChanged.Raise(alpha, scene.Region("R_BBB-1"));
    EXPECT_EQ(scene.Shown("R_BBB-1"), Flags{true});
    scene.Handler->SwitchRegion(beta, scene.Region("R_BBB-1"), alpha, true);
    EXPECT_EQ(scene.Shown("R_BBB-1"), Flags{false});

    scene.Inspections->Inspect(beta, scene.Region("R_AAA-2"));
    EXPECT_EQ(scene.Shown("R_AAA-2"), Flags{true});
}

TEST(BuildingsViewTest, OneRegionCanBeSwitchedDirectlyUntilTheNextReevaluation)
{
    BuildingsScene scene;
    scene.Initialize();
    scene.Rig->Enter("CLOSE");
    scene.SetLevels("R_AAA-1", 2);

    scene.View->SetActiveRegionBuidlings("R_AAA-1", false);
    scene.View->SetActiveRegionBuidlings("R_BBB-2", true);
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{false}) << "hidden whatever its level";
    EXPECT_EQ(scene.Shown("R_BBB-2"), Flags{true}) << "shown although not built";
    EXPECT_EQ(scene.Shown("R_AAA-2"), Flags{false}) << "other regions stay as they were";

    scene.View->RegionChanged(nullptr, nullptr);
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{true});
    EXPECT_EQ(scene.Shown("R_BBB-2"), Flags{false});

    // A notice of some other region sets the directly switched ones back too, and shows what it names.
    scene.View->SetActiveRegionBuidlings("R_AAA-1", false);
    scene.View->SetActiveRegionBuidlings("R_BBB-2", true);
    scene.SetLevels("R_AAA-2", 1);
    scene.Region("R_AAA-2")->TriggerChangeEvent();
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{true});
    EXPECT_EQ(scene.Shown("R_BBB-2"), Flags{false});
    EXPECT_EQ(scene.Shown("R_AAA-2"), Flags{true});
    // Switched again after that, and set back by the next notice.
    scene.View->SetActiveRegionBuidlings("R_AAA-1", false);
    scene.SetLevels("R_AAA-2", 0);
    scene.Region("R_AAA-2")->TriggerChangeEvent();
    EXPECT_EQ(scene.Shown("R_AAA-1"), Flags{true});
    EXPECT_EQ(scene.Shown("R_AAA-2"), Flags{false});
}
