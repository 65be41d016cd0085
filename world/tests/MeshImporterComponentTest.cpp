#include "world/MeshImporterComponent.h"

#include "world/CountryBorderGroup.h"
#include "world/tests/PlanetScene.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay::Planet;
using world_test::PlanetScene;

TEST(MeshImporterComponentTest, BuildsTheLiveWorldAndOneTaggedBorderPerRegion)
{
    PlanetScene scene;
    auto* importer = scene.AddImporter();
    scene.Initialize();
    auto& planet = *scene.Planet;
    EXPECT_TRUE(planet.Initialized);
    ASSERT_EQ(planet.Countries.size(), 4u);
    ASSERT_EQ(planet.Regions.size(), 5u);
    EXPECT_EQ(planet.Regions[2], planet.Countries[1]->Regions()[0]);
    ASSERT_EQ(planet.CountryBorders.size(), 5u);
    CountryBorderGroup* b = planet.CountryBorders[3];
    EXPECT_EQ(b->COUNTRY_KEY, "BBB");
    EXPECT_EQ(b->REGION_KEY, "R_BBB-2");
    EXPECT_EQ(b->Key(), "R_BBB-2");
    EXPECT_EQ(b->Object()->Name(), "R_BBB-2");
    EXPECT_EQ(b->Object()->Parent()->Name(), "Borders");
    EXPECT_EQ(b->Object()->Parent()->Parent(), scene.Object);

    auto start = importer->StartCountries();
    EXPECT_NE(start[0], planet.Countries[0]);
    EXPECT_NE(importer->StartCountries()[0], start[0]);
    EXPECT_EQ(start[0]->Regions()[0]->Key(), "R_AAA-1");
}

TEST(MeshImporterComponentTest, LoadingAgainReplacesTheBordersAtTheEndOfTheFrame)
{
    PlanetScene scene;
    auto* importer = scene.AddImporter();
    scene.Initialize();
    engine::Ref<engine::GameObject> old = scene.Object->FindChild("Borders");
    importer->Load(scene.Planet);
    ASSERT_TRUE(old.Get());
    EXPECT_EQ(old->Name(), "Borders_TO_REMOVE");
    scene.Engine.Frames(1);
    EXPECT_FALSE(old.Get());
    ASSERT_NE(scene.Object->FindChild("Borders"), nullptr);
    EXPECT_EQ(scene.Object->FindChild("Borders")->Children().size(), 5u);
    EXPECT_EQ(scene.Planet->CountryBorders.size(), 5u);
}

TEST(MeshImporterComponentTest, ARegionWithoutABorderMeshStopsTheLoad)
{
    PlanetScene scene;
    auto* importer = scene.AddImporter();
    importer->_LODLevels = {"LOD9"};
    EXPECT_THROW(scene.Initialize(), std::runtime_error);
    EXPECT_FALSE(scene.Planet->Initialized);
}
