// The committed planet through the game's own loaders: the countries asset, the country lists, the
// balance assets, the border mesh folders and the palettes must agree with each other.
#include "engine/Log.h"
#include "engine/render/Image.h"
#include "engine/render/MeshLoader.h"
#include "engine/testing/TestEngine.h"
#include "framework/utils/SphereObject.h"
#include "world/model/Country.h"
#include "world/model/CountryExceptor.h"
#include "world/model/CountryHolder.h"
#include "world/model/Region.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/MeshImporterComponent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay;
using Countries::CountryHolder;

namespace
{
// Has to name the same planet as the default Importer, whose paths the tests use beside this one.
constexpr const char* PLANET = "Planets/Earth";
// The scene thresholds of the outline matching (docs/planet-format.md): distinct outline vertices are
// at least twice the country distance threshold apart, and no segment reaches the length threshold.
constexpr float COUNTRY_DISTANCE_THRESHOLD = 0.002001f;
// Compared with the squared length of a segment, so the length itself may go up to about 0.124.
constexpr float LENGTH_THRESHOLD = 0.01536f;
// The outline points are stored in single precision.
constexpr float FLOAT_SLACK = 1e-6f;

// How many triangles of the mesh face inwards (wound clockwise seen from outside the globe).
size_t InwardTriangles(const engine::render::Mesh& mesh)
{
    // Works on the raw index lists, three indices to a triangle. Writing the bound as i + 2 < size
    // keeps an empty list from wrapping below zero.
    size_t inward = 0;
    for (auto& triangles : mesh.SubMeshes)
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        {
            const glm::vec3& a = mesh.Positions[triangles[i]];
            const glm::vec3& b = mesh.Positions[triangles[i + 1]];
            const glm::vec3& c = mesh.Positions[triangles[i + 2]];
            // The cross product is the triangle's normal and a + b + c points from the globe's
            // centre towards the triangle. For corners (1,0,0), (0,1,0), (0,0,1) the normal is
            // (1,1,1) and the product 3, so it faces outwards; swapping two corners gives -3. A
            // triangle without area gives 0 and is counted as inward too.
            if (glm::dot(glm::cross(b - a, c - a), a + b + c) <= 0) ++inward;
        }
    return inward;
}

bool Finite(const glm::vec3& v)
{
    // Also false for NaN, which ordinary comparisons could let through.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class DataEarthPlanet : public ::testing::Test
{
protected:
    DataEarthPlanet()
    {
        // The country lists and unit data are static, so they are dropped before the planet is
        // loaded and again in the destructor; otherwise data from another test could be used here,
        // or this planet's data later.
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
        Holder = CountryHolder::Load(E->GetAssets(), Importer.CountriesPath());
        All = Holder->Countries();
    }
    ~DataEarthPlanet() override
    {
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
    }
    static Countries::Country& Concrete(Countries::ICountry& c)
    {
        // Casting to a reference throws on a wrong type, so the test fails there instead of going
        // on with a null pointer.
        return dynamic_cast<Countries::Country&>(c);
    }
    std::vector<std::string> Levels()
    {
        std::vector<std::string> out;
        // A directory is listed in no fixed order, hence the sort. It is by text, so LOD10 would
        // come before LOD2; the test relies only on LOD0 being first.
        for (auto& entry : std::filesystem::directory_iterator(E->GetAssets().Root() / PLANET))
            if (entry.is_directory() && entry.path().filename().string().rfind("LOD", 0) == 0)
                out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Members are built in this order, before the constructor's body: the capture is already
    // running when the body loads the countries, so warnings from that load are counted.
    engine::testing::TestEngine E;
    engine::LogCapture Log;
    Planet::MeshImporterComponent Importer; // Earth, as the main scene names it
    std::shared_ptr<CountryHolder> Holder;
    Countries::CountryList All;
};
} // namespace

TEST_F(DataEarthPlanet, KeysAreUniqueAndTheUndefinedCountryIsBlackListEntryZero)
{
    std::set<std::string> countryKeys, regionKeys;
    int undefined = 0;
    for (auto& c : All)
    {
        // insert() reports false in second when the key is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(countryKeys.insert(c->Key()).second) << "country key " << c->Key();
        for (auto& r : c->Regions())
            EXPECT_TRUE(regionKeys.insert(r->Key()).second) << "region key " << r->Key();
        if (c->Key() == CountryHolder::UNDEFINED)
        {
            ++undefined;
            EXPECT_TRUE(c->Regions().empty());
        }
    }
    EXPECT_EQ(undefined, 1);
    for (auto& key : regionKeys)
        EXPECT_FALSE(countryKeys.count(key)) << key << " is a country key too";
    EXPECT_EQ(Countries::CountryExceptor::GetUndefinedCountry(), CountryHolder::UNDEFINED);
    EXPECT_GT(All.size(), 150u);
    EXPECT_GT(regionKeys.size(), 500u);
    // Covers the load in the fixture's constructor as well as the reads in this test.
    EXPECT_EQ(Log.CountAtLeast(engine::LogLevel::Warning), 0);
}

TEST_F(DataEarthPlanet, CapitalsMiddlesAndOutlines)
{
    // 2 * 0.002001 - 0.000001 gives 0.004001 as the shortest segment allowed.
    const float minSegment = 2 * COUNTRY_DISTANCE_THRESHOLD - FLOAT_SLACK;
    for (auto& c : All)
    {
        auto& country = Concrete(*c);
        EXPECT_TRUE(Finite(country.MiddlePosition())) << c->Key();
        if (c->Key() != CountryHolder::UNDEFINED)
        {
            // The stored key is checked rather than Capital(), which falls back to the first
            // region and overwrites a key that finds nothing, and so would hide a wrong one.
            EXPECT_NE(c->GetRegion(country.CapitalKey()), nullptr)
                << c->Key() << " capital " << country.CapitalKey();
        }
        for (auto& r : c->Regions())
        {
            EXPECT_TRUE(Finite(r->MiddlePosition())) << r->Key();
            const auto& outline = r->OutlineVertices();
            ASSERT_GE(outline.size(), 2u) << r->Key();
            // the ring is drawn closed
            for (size_t i = 0; i < outline.size(); ++i)
            {
                // The remainder joins the last point to the first: in an outline of 4, segment 3
                // runs from point 3 to point 0.
                const glm::vec3 d = outline[(i + 1) % outline.size()] - outline[i];
                const float squared = glm::dot(d, d);
                EXPECT_GE(std::sqrt(squared), minSegment) << r->Key() << " segment " << i;
                EXPECT_LT(squared, LENGTH_THRESHOLD) << r->Key() << " segment " << i;
            }
        }
    }
}

TEST_F(DataEarthPlanet, EveryRegionFieldsTheBalanceArmiesAndKnownBuildings)
{
    const auto& armies = Utils::UnitLoader::ArmyData();
    // Ties the number of army assets to the constant in the code, so adding an army means changing
    // both.
    ASSERT_EQ(armies.size(), size_t(Countries::Conquer::ARMIES_COUNT));
    const auto& buildings = Utils::UnitLoader::BuildingsDictionary();
    for (auto& c : All)
        for (auto& r : c->Regions())
        {
            ASSERT_EQ(r->Armies().size(), armies.size()) << r->Key();
            // Armies are matched by position, so the order in the countries asset must be that of
            // the balance data; buildings need only a known key.
            for (size_t i = 0; i < armies.size(); ++i)
                EXPECT_EQ(r->Armies()[i]->Key(), armies[i]->Key()) << r->Key() << " army " << i;
            for (auto& b : r->Buildings())
                EXPECT_TRUE(buildings.count(b->Key())) << r->Key() << " building " << b->Key();
        }
}

// The handler skips a building whose asset names no model for its model key: on Earth every one has its
// template, and the template stands on the globe.
TEST_F(DataEarthPlanet, EveryBuildingsModelKeyNamesATemplateWithASphereObject)
{
    const auto& buildings = Utils::UnitLoader::BuildingsDictionary();
    // A set, so a template shared by many buildings is instantiated once.
    std::set<std::string> prefabs;
    for (auto& c : All)
        for (auto& r : c->Regions())
            for (auto& b : r->Buildings())
            {
                auto* building = dynamic_cast<Countries::Building*>(b.get());
                ASSERT_NE(building, nullptr);
                // at() throws on an unknown building key, which ends the test at once; an unknown
                // model key comes back as an empty name and is reported with its region.
                const std::string prefab = buildings.at(b->Key())->GetPrefab(building->ModelKey());
                EXPECT_FALSE(prefab.empty())
                    << r->Key() << " " << b->Key() << " model " << building->ModelKey();
                prefabs.insert(prefab);
            }
    // An empty name has been reported already and is no template to instantiate.
    prefabs.erase("");
    for (auto& prefab : prefabs)
    {
        engine::GameObject* model = E->Instantiate(prefab);
        auto* sphere = model->GetComponent<SphereObject>();
        ASSERT_NE(sphere, nullptr) << prefab;
        EXPECT_NE(sphere->ChildObject.Get(), nullptr) << prefab << ": the chunk system shows the body";
    }
    // Only errors count here; warnings while the templates are instantiated are let through.
    EXPECT_EQ(Log.CountAtLeast(engine::LogLevel::Error), 0);
}

TEST_F(DataEarthPlanet, BorderMeshesForEveryRegionInEveryLevelWoundOutwardsAndIndicesInRange)
{
    std::vector<std::string> regionKeys;
    for (auto& c : All)
        for (auto& r : c->Regions())
            regionKeys.push_back(r->Key());
    // A sorted copy serves to compare the folder listing, while regionKeys keeps the order of the
    // countries.
    std::vector<std::string> sortedKeys = regionKeys;
    std::sort(sortedKeys.begin(), sortedKeys.end());

    const auto levels = Levels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), "LOD0");
    for (auto& level : levels)
    {
        std::vector<std::string> names;
        // Keeps the part after the last slash, which is the region's key. The whole lists are
        // compared, so an extra, absent or repeated mesh fails as well as a different order.
        for (auto& path : E->GetAssets().ListFolder(Importer.BordersPath(level)))
            names.push_back(path.substr(path.find_last_of('/') + 1));
        EXPECT_EQ(names, sortedKeys) << level << " lists other regions, or in another order";
        for (auto& key : regionKeys)
        {
            auto file = E->GetAssets().Resolve(Importer.BordersPath(level) + "/" + key);
            ASSERT_FALSE(file.empty()) << level << " " << key;
            const auto meshes = engine::render::MeshLoader::LoadFile(file.string());
            ASSERT_EQ(meshes.size(), 1u) << level << " " << key;
            EXPECT_EQ(meshes[0].Name, key);
            EXPECT_NO_THROW(meshes[0].Validate()) << level << " " << key;
            // An empty mesh would pass the winding check with 0 inward triangles, so at least one
            // triangle is required.
            EXPECT_GT(meshes[0].TriangleCount(), 0u) << level << " " << key;
            EXPECT_EQ(InwardTriangles(meshes[0]), 0u) << level << " " << key;
        }
    }

    auto planetFile = E->GetAssets().Resolve(std::string(PLANET) + "/LOD0/Planet");
    ASSERT_FALSE(planetFile.empty());
    // The parts of the planet's file are merged into one mesh, because the regions' vertex indices
    // are checked against a single vertex count.
    const auto planet = engine::render::MeshLoader::LoadMerged(planetFile.string());
    EXPECT_NO_THROW(planet.Validate());
    EXPECT_EQ(InwardTriangles(planet), 0u);
    // Valid indices run from 0 to VertexCount() - 1. The sign is tested before the cast, which
    // would turn -1 into a huge number.
    for (auto& c : All)
        for (auto& r : c->Regions())
            for (int index : dynamic_cast<Countries::Region&>(*r).Vertices())
                EXPECT_TRUE(index >= 0 && size_t(index) < planet.VertexCount())
                    << r->Key() << " vertex " << index;
}

TEST_F(DataEarthPlanet, PalettesHoldTheCountryColoursInCountryOrder)
{
    auto texel = [](const engine::render::Image& image, int x)
    {
        const std::uint8_t* p = image.Pixel(x, 0);
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    auto colour = [](const engine::Color& c)
    {
        // Rounds to the nearest byte: 0.42 * 255 is 107.1 and gives 107, while 0.5 * 255 is 127.5
        // and gives 128, where cutting off would give 127.
        return std::vector<int>{int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                                int(std::lround(c.b * 255)), int(std::lround(c.a * 255))};
    };
    const std::string materials = std::string(PLANET) + "/LOD0/Materials/";
    auto countries = engine::render::Image::LoadAsset(E->GetAssets(), materials + "country_palette");
    // One texel for each country, the undefined one included, so a country's index in the list is
    // also its x in the palette.
    ASSERT_EQ(countries->Width(), int(All.size()));
    ASSERT_EQ(countries->Height(), 1);
    auto regions = engine::render::Image::LoadAsset(E->GetAssets(), materials + "regions_palette");
    ASSERT_EQ(regions->Height(), 1);
    // Runs on across the countries and is not reset: if the first had 2 regions and the second 3,
    // they would take texels 0 to 1 and 2 to 4.
    int region = 0;
    for (size_t i = 0; i < All.size(); ++i)
    {
        EXPECT_EQ(texel(*countries, int(i)), colour(All[i]->Color()))
            << "texel " << i << " " << All[i]->Key();
        for (auto& r : All[i]->Regions())
        {
            // Stops before a read past the right edge of the palette.
            ASSERT_LT(region, regions->Width());
            EXPECT_EQ(texel(*regions, region++), colour(All[i]->Color())) << r->Key();
        }
    }
    // A palette with texels left over fails here; the check inside the loop catches only one that
    // is too short.
    EXPECT_EQ(region, regions->Width());
}

// The state graph wires its territory transitions to the handler by the handler's full type name.
TEST(DataCountryHandlerSource, TheStateGraphNamesTheHandlerAndTheKeyItRaises)
{
    engine::testing::TestEngine e;
    // Never initialised: only its type name and its list of keys are read.
    Planet::CountryHandler handler;
    const std::string name = handler.Type().FullName;
    // Counts the matching transitions, since the loop would also pass if the graph held none.
    int uses = 0;
    for (auto& node : e->GetAssets().LoadJson("GameStates/GameStateGraph")["nodes"])
        for (auto& t : node["data"].value("transitions", nlohmann::json::array()))
            if (t["TransitionKey"] == Planet::CountryHandler::BATTLE_APPLYING)
            {
                EXPECT_EQ(t["TypeName"], name);
                ++uses;
            }
    EXPECT_GT(uses, 0);
    bool planned = false;
    for (auto& s : e->GetAssets().LoadJson("GameStates/PlannedSources")["sources"])
        if (s["TypeName"] == name)
        {
            planned = true;
            // Vectors are compared, so the planned keys must match the handler's in order as well
            // as in content.
            EXPECT_EQ(s["Keys"].get<std::vector<std::string>>(), handler.TransitionKeys());
        }
    EXPECT_TRUE(planned);
}
