/*
 * Checks the planet importer against a small fixture and then against the full Earth data. The
 * fixture tests add an importer to a scene, adjust its levels of detail where needed and
 * initialise, then read the planet's lists of countries, regions and borders. A load that fails
 * must throw and leave the planet marked as not initialised. The Earth test builds its engine and
 * planet by hand, so it resets the country exceptor itself.
 */
#include "world/planet/MeshImporterComponent.h"

#include "world/borders/CountryBorderGroup.h"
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
    // The flat region list follows the order of the countries: the first country's two regions
    // take indexes 0 and 1, so index 2 is the second country's first region.
    EXPECT_EQ(planet.Regions[2], planet.Countries[1]->Regions()[0]);
    ASSERT_EQ(planet.CountryBorders.size(), 5u);
    // Borders come in the same order as the regions, so index 3 is BBB's second one.
    CountryBorderGroup* b = planet.CountryBorders[3];
    EXPECT_EQ(b->COUNTRY_KEY, "BBB");
    EXPECT_EQ(b->REGION_KEY, "R_BBB-2");
    EXPECT_EQ(b->Key(), "R_BBB-2");
    EXPECT_EQ(b->Object()->Name(), "R_BBB-2");
    EXPECT_EQ(b->Object()->Parent()->Name(), "Borders");
    EXPECT_EQ(b->Object()->Parent()->Parent(), scene.Object);

    // Each call must build new country objects, distinct from the live world and from the previous
    // call, so that play cannot alter the starting state.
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
    // A Ref rather than a raw pointer, because it reads as null once the object is destroyed,
    // which is checked after the frame.
    engine::Ref<engine::GameObject> old = scene.Object->FindChild("Borders");
    importer->Load(scene.Planet);
    ASSERT_TRUE(old.Get());
    // The old container is still alive at this point; its new name leaves Borders free for the
    // replacement.
    EXPECT_EQ(old->Name(), "Borders_TO_REMOVE");
    scene.Engine.Frames(1);
    EXPECT_FALSE(old.Get());
    ASSERT_NE(scene.Object->FindChild("Borders"), nullptr);
    EXPECT_EQ(scene.Object->FindChild("Borders")->Children().size(), 5u);
    // Adding to the list instead of replacing it would give 10.
    EXPECT_EQ(scene.Planet->CountryBorders.size(), 5u);
}

TEST(MeshImporterComponentTest, ARegionWithoutABorderMeshStopsTheLoad)
{
    PlanetScene scene;
    auto* importer = scene.AddImporter();
    // As the only level, LOD9 leaves the regions with no mesh at all, which is an error; the next
    // test accepts it beside a level that has meshes.
    importer->_LODLevels = {"LOD9"};
    EXPECT_THROW(scene.Initialize(), std::runtime_error);
    EXPECT_FALSE(scene.Planet->Initialized);
}

TEST(MeshImporterComponentTest, AnEmptyLevelIsLeftOutButAShorterOneStopsTheLoad)
{
    {
        // The inner scope destroys this scene before the second one is built.
        PlanetScene scene;
        scene.AddImporter()->_LODLevels = {"LOD0", "LOD9"}; // LOD9 has no folder
        scene.Initialize();
        ASSERT_EQ(scene.Planet->CountryBorders.size(), 5u);
        const auto& meshes = scene.Planet->CountryBorders[4]->Meshes();
        // The missing level keeps its place as a null entry, so an index into the meshes still
        // matches the index in _LODLevels.
        ASSERT_EQ(meshes.size(), 2u);
        EXPECT_NE(meshes[0], nullptr);
        EXPECT_EQ(meshes[1], nullptr);
    }
    PlanetScene scene;
    scene.AddImporter()->_LODLevels = {"LOD0", "LODShort"}; // the first two regions only
    try
    {
        scene.Initialize();
        FAIL() << "a shorter level loaded";
    }
    catch (const std::runtime_error& e)
    {
        // R_BBB-1 is the third region and thus the first one that LODShort lacks; the message must
        // name both the region and the folder.
        EXPECT_NE(std::string(e.what()).find("R_BBB-1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Planets/Fixture/LODShort/Borders"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(scene.Planet->Initialized);
}

// The committed planet through the game's own importer: every region has its border, three armies in
// the fixed order, and the pseudo-country of the black list exists.
TEST(DataPlanetTest, EarthImports)
{
    Tavrin::Gameplay::Countries::CountryExceptor::Reset();
    engine::testing::TestEngine engine;
    auto* object = engine->CreateObject("Planet");
    auto* planet = object->AddComponent<PlanetSystem>();
    auto* importer = planet->AddEntityComponent(std::make_unique<MeshImporterComponent>());
    importer->_planetName = "Earth";
    importer->_LODLevels = {"LOD0"};
    // The importer is the planet's only component here, and it must load without a system
    // registry.
    planet->Initialize(nullptr);
    EXPECT_EQ(planet->CountryBorders.size(), planet->Regions.size());
    // Gathered over the whole loop, since the pseudo-country may stand anywhere in the list.
    bool undefined = false;
    for (auto& c : planet->Countries)
    {
        undefined |= c->Key() == Tavrin::Gameplay::Countries::CountryExceptor::GetUndefinedCountry();
        for (auto& r : c->Regions())
        {
            // Stops the test on a wrong size, because the lines below index up to 2 and would read
            // past a shorter list.
            ASSERT_EQ(r->Armies().size(), 3u) << r->Key();
            EXPECT_EQ(r->Armies()[0]->Key(), "infantry");
            EXPECT_EQ(r->Armies()[1]->Key(), "armor");
            EXPECT_EQ(r->Armies()[2]->Key(), "aviation");
        }
    }
    EXPECT_TRUE(undefined);
    Tavrin::Gameplay::Countries::CountryExceptor::Reset();
}
