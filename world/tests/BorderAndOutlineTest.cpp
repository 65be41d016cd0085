/*
 * Checks how borders are painted and outlined on a small globe scene: owner indices in the border
 * meshes, selection outlines, border fade and palettes, and the line rings around regions and
 * countries. The tests drive a component or change the model and then read the result back from
 * meshes, materials or line renderers. The outline settings are put in place before Initialize,
 * and after changing a region's outline the tests call CreateOutlineFor to rebuild the rings. The
 * last tests work on the geometry helpers and on MergePairs directly.
 */
#include "engine/render/LineRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Texture.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/model/Region.h"
#include "world/tests/GlobeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Tavrin::Gameplay::Planet;
using world_test::GlobeScene;

namespace
{
// The first vertex stands for the whole border; x is the owner's index divided by the number of
// countries, so BBB, index 1 of 4, gives 0.25.
glm::vec2 Uv2Of(CountryBorderGroup* border)
{
    return border->Meshes().at(0)->Uv2.at(0);
}

CountryBorderGroup* BorderOf(GlobeScene& scene, const std::string& key)
{
    for (auto* b : scene.Planet->CountryBorders)
        if (b->REGION_KEY == key) return b;
    return nullptr;
}
} // namespace

TEST(BorderPainterTest, ImportEncodesTheOwnerIndexAndConquestRepaints)
{
    GlobeScene scene;
    scene.Initialize();
    // Four countries: AAA 0, BBB 1, CCC 2, UNDEFINED 3.
    EXPECT_EQ(Uv2Of(BorderOf(scene, "R_AAA-1")), glm::vec2(0, 0));
    EXPECT_EQ(Uv2Of(BorderOf(scene, "R_CCC-1")), glm::vec2(2.0f / 4.0f, 0));
    auto* alpha = scene.Handler->GetCountry("AAA");
    auto* beta = scene.Handler->GetCountry("BBB");
    auto region = beta->GetRegion("R_BBB-2");

    // A lost attack names the defender with a region it does not hold: nothing changes.
    scene.Handler->OnRegionTerritoryChanged.Raise(alpha, region.get());
    EXPECT_EQ(BorderOf(scene, "R_BBB-2")->COUNTRY_KEY, "BBB");
    scene.Handler->OnRegionTerritoryChanged.Raise(beta, nullptr);
    EXPECT_EQ(Uv2Of(BorderOf(scene, "R_BBB-2")), glm::vec2(0.25f, 0));

    scene.Handler->SwitchRegion(beta, region.get(), alpha, true);
    EXPECT_EQ(BorderOf(scene, "R_BBB-2")->COUNTRY_KEY, "AAA");
    EXPECT_EQ(Uv2Of(BorderOf(scene, "R_BBB-2")), glm::vec2(0, 0));
}

TEST(BorderPainterTest, InitPaintsOwnersTheModelAlreadyHas)
{
    GlobeScene scene;
    // The saved world moved a region before the painter started listening.
    scene.Planet->Initialize(scene.Systems);
    auto* alpha = scene.Handler->GetCountry("AAA");
    auto* beta = scene.Handler->GetCountry("BBB");
    auto region = beta->GetRegion("R_BBB-1");
    // Moves the region in the two countries themselves and not through the handler; the local
    // handle keeps the region alive between removal and adding.
    beta->RemoveRegion(region.get());
    alpha->AddRegion(region);
    scene.Painter->Init(scene.Planet);
    EXPECT_EQ(BorderOf(scene, "R_BBB-1")->COUNTRY_KEY, "AAA");
    EXPECT_EQ(Uv2Of(BorderOf(scene, "R_BBB-1")), glm::vec2(0, 0));
}

TEST(BorderPainterTest, OutlinesAreHalfTransparentAndFollowThePaintType)
{
    GlobeScene scene;
    scene.Initialize();
    auto* alpha = scene.Handler->GetCountry("AAA");
    auto r1 = alpha->GetRegion("R_AAA-1");
    r1->SetExplored(true);
    scene.Painter->RegionSelected(alpha, r1.get(), 0);
    auto* outline = BorderOf(scene, "R_AAA-1")->GetComponent<engine::render::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_FLOAT_EQ(outline->OutlineColor().a, 0.5f);
    EXPECT_EQ(outline->OutlineMode(), engine::render::Outline::Mode::OutlineVisible);
    scene.Painter->RegionDeselected(alpha, r1.get());
    // A frame passes before the check, so the outline need not be gone as soon as RegionDeselected
    // returns.
    scene.Engine.Frames(1);
    EXPECT_EQ(BorderOf(scene, "R_AAA-1")->GetComponent<engine::render::Outline>(), nullptr);
    EXPECT_EQ(BorderOf(scene, "R_AAA-1")->GetComponent<engine::render::MeshRenderer>()->Materials.size(), 1u);

    // Unexplored: grey. Country mode: every region of the country, removed again by a change of mode.
    auto r2 = alpha->GetRegion("R_AAA-2");
    r2->SetExplored(false);
    scene.Painter->RegionSelected(alpha, r2.get(), 0);
    EXPECT_FLOAT_EQ(BorderOf(scene, "R_AAA-2")->GetComponent<engine::render::Outline>()->OutlineColor().r,
                    0.5f);
    scene.Painter->SetPaintType(CountrySelectionType::COUNTRY);
    // Selects R_AAA-2 but the next check is on R_AAA-1, which can have an outline here only
    // through its country.
    scene.Painter->RegionSelected(alpha, r2.get(), 0);
    EXPECT_NE(BorderOf(scene, "R_AAA-1")->GetComponent<engine::render::Outline>(), nullptr);
    scene.Painter->SetPaintType(CountrySelectionType::ONLY_REGION);
    scene.Engine.Frames(1);
    EXPECT_EQ(BorderOf(scene, "R_AAA-1")->GetComponent<engine::render::Outline>(), nullptr);
    EXPECT_EQ(BorderOf(scene, "R_AAA-2")->GetComponent<engine::render::Outline>(), nullptr);
}

TEST(BorderMaterialControllerTest, FadeEasesAndOneCountryPaletteReplacesTheLast)
{
    GlobeScene scene;
    scene.Initialize();
    auto* c = scene.Materials;
    scene.Rig->SetZoom(0.5f);
    c->_startValue = 0.2f;
    c->SetTargetZoomMultiplier(5);
    c->Update(0, scene.Planet);
    EXPECT_FLOAT_EQ(c->ZoomMultiplier(), 1);
    // Start value 0.2 plus zoom 0.5 times multiplier 1 gives 0.7; the zero delta has not moved the
    // multiplier toward 5 yet.
    EXPECT_FLOAT_EQ(scene.Planet->BorderMaterial->GetFloat("_Fade"), 0.7f);
    c->Update(0.25f, scene.Planet);
    // From 1 toward 5 a step of 0.25 covers a quarter of the way: 1 + 4 * 0.25 = 2.
    EXPECT_FLOAT_EQ(c->ZoomMultiplier(), 2);
    c->Update(3, scene.Planet);
    EXPECT_FLOAT_EQ(c->ZoomMultiplier(), 5);
    // Uncapped, the fade would now be 0.2 + 0.5 * 5 = 2.7.
    c->Update(0, scene.Planet);
    EXPECT_FLOAT_EQ(scene.Planet->SecondBorderMaterial->GetFloat("_Fade"), 1) << "capped at 1";

    c->SetSelectionType(CountrySelectionType::COUNTRY);
    auto* beta = scene.Handler->GetCountry("BBB");
    c->RegionSelected(beta, nullptr, 0);
    // A weak pointer does not keep the first palette alive, so it can show that the second
    // selection released it everywhere, in the materials as well.
    std::weak_ptr<engine::render::Texture> first = c->OneCountryPalette();
    c->RegionSelected(beta, nullptr, 0);
    EXPECT_TRUE(first.expired());
    auto palette = c->OneCountryPalette();
    EXPECT_EQ(scene.Planet->BorderMaterial->GetTexture("_CountryColor"), palette);
    EXPECT_FLOAT_EQ(scene.Planet->BorderMaterial->GetFloat("_FullLine"), 1);
    // BBB is country 1, so texel 1 keeps its colour while its neighbours 0 and 2 turn neutral.
    EXPECT_EQ(palette->GetPixel(1, 0), scene.Planet->CountryPalette->GetPixel(1, 0));
    EXPECT_NEAR(palette->GetPixel(0, 0).r, c->_neutralColor.r, 0.01f);
    EXPECT_NEAR(palette->GetPixel(2, 0).b, c->_neutralColor.b, 0.01f);
    c->SetSelectionType(CountrySelectionType::ONLY_REGION);
    EXPECT_EQ(scene.Planet->SecondBorderMaterial->GetTexture("_CountryColor"), scene.Planet->CountryPalette);
    EXPECT_FLOAT_EQ(scene.Planet->SecondBorderMaterial->GetFloat("_FullLine"), 0);
}

TEST(OutlineHandlerTest, RegionLinesSkipTheVoidListAndRebuildsKeepOtherCountries)
{
    GlobeScene scene;
    scene.Initialize();
    auto& regions = scene.Outlines->RegionOutlines();
    EXPECT_EQ(regions.size(), 4u) << "CCC is void-listed";
    EXPECT_EQ(regions.count("R_CCC-1"), 0u);
    auto& countries = scene.Outlines->CountryOutlines();
    // With the default threshold the fixture's neighbours count as touching: one ring per country.
    EXPECT_EQ(countries.count("AAA_0"), 1u);
    EXPECT_EQ(countries.count("AAA_1"), 0u);
    EXPECT_EQ(countries.count("BBB_0"), 1u);

    // A country whose key holds another's must not take that one's lines with it.
    engine::Ref<engine::render::LineRenderer> beta = countries.at("BBB_0");
    // Both keys begin with AAA but hold BBB's line, so a rebuild that dropped entries by that
    // prefix alone would take them and the line along.
    countries["AAA_BBB_0"] = beta;
    countries["AAAX_0"] = beta;
    scene.Outlines->CreateOutlineFor(scene.Handler->GetCountry("AAA"), true);
    EXPECT_EQ(countries.count("AAA_BBB_0"), 1u);
    EXPECT_EQ(countries.count("AAAX_0"), 1u);
    EXPECT_EQ(countries.count("AAA_0"), 1u);
    EXPECT_TRUE(beta.Get());
}

TEST(OutlineViewTest, ShowsLinesInTheRigsBandsAndWidensThemWithItsLens)
{
    GlobeScene scene;
    scene.OutlineView->_regionLODLevels = {{"CLOSE"}};
    scene.OutlineView->_countryLODLevels = {{"CLOSE"}, {"MIDDLE"}};
    scene.Rig->SetZoom(0.5f);
    scene.Initialize();
    auto shown = [](const OutlineHandler::LineMap& lines)
    { return lines.begin()->second->Owner().ActiveSelf(); };
    auto& regions = scene.Outlines->RegionOutlines();
    auto& countries = scene.Outlines->CountryOutlines();

    // The planet host starts before the rig, so the rig's own first notice sets the lines.
    scene.Rig->Start();
    // Regions hidden and countries shown fits zoom 0.5 lying in MIDDLE, the band that only the
    // country list names.
    EXPECT_FALSE(shown(regions));
    EXPECT_TRUE(shown(countries));
    scene.Rig->Enter("FAR");
    EXPECT_FALSE(shown(countries));
    scene.Rig->Enter("CLOSE");
    EXPECT_TRUE(shown(regions));
    EXPECT_TRUE(shown(countries));

    scene.Camera->FieldOfView = 40;
    // A zero delta is enough, so the width follows the lens at once and is not eased over time.
    scene.OutlineView->Update(0, scene.Planet);
    EXPECT_FLOAT_EQ(regions.begin()->second->WidthMultiplier,
                    scene.OutlineView->_regionWidth * 40 * scene.OutlineView->_fovMultiplier);
}

namespace
{
// A square of side 0.01 on the plane z = 1 with its lower-left corner at cell (x, y).
std::vector<glm::vec3> Square(int x, int y)
{
    // The corners run anticlockwise in x and y. Square(0, 0) and Square(1, 0) share the edge at x
    // = 0.01, computed from the same product, so its ends match exactly, but they walk it in
    // opposite directions.
    const float s = 0.01f;
    return {
        {x * s, y * s, 1}, {(x + 1) * s, y * s, 1}, {(x + 1) * s, (y + 1) * s, 1}, {x * s, (y + 1) * s, 1}};
}

void SetOutline(Tavrin::Gameplay::Countries::ICountry* country, const std::string& key,
                std::vector<glm::vec3> v)
{
    auto region = std::dynamic_pointer_cast<Tavrin::Gameplay::Countries::Region>(country->GetRegion(key));
    region->MutableOutline() = std::move(v);
}

size_t RingSize(GlobeScene& scene, const std::string& key)
{
    auto& lines = scene.Outlines->CountryOutlines();
    auto it = lines.find(key);
    // A missing entry and a dead line both count as 0, which is why a test that cares about the
    // entry itself asks the map too.
    return it == lines.end() || !it->second.Get() ? 0 : size_t(it->second->PositionCount());
}
} // namespace

TEST(OutlineHandlerTest, TouchingRegionsMergeIntoOneRingWithoutTheirSharedEdge)
{
    GlobeScene scene;
    scene.Outlines->_countryDistanceThreshold = 0.002001f;
    scene.Outlines->_lengthThreshold = 0.01536f;
    scene.Initialize();
    auto* alpha = scene.Handler->GetCountry("AAA");
    SetOutline(alpha, "R_AAA-1", Square(0, 0));
    SetOutline(alpha, "R_AAA-2", Square(1, 0));
    scene.Outlines->CreateOutlineFor(alpha, true);
    // Eight corners less the two that the squares have in common leave six; the two in the middle
    // of the straight top and bottom stay in the ring.
    EXPECT_EQ(RingSize(scene, "AAA_0"), 6u) << "two squares make a six-cornered ring";
    EXPECT_EQ(RingSize(scene, "AAA_1"), 0u);

    // Apart: two rings.
    SetOutline(alpha, "R_AAA-2", Square(5, 5));
    // The nearest corners are now (0.01, 0.01) and (0.05, 0.05), 0.04 apart on each axis against a
    // touching threshold of 0.002001.
    scene.Outlines->CreateOutlineFor(alpha, true);
    EXPECT_EQ(RingSize(scene, "AAA_0"), 4u);
    EXPECT_EQ(RingSize(scene, "AAA_1"), 4u);
}

TEST(OutlineHandlerTest, DegenerateOutlinesAreSkipped)
{
    GlobeScene scene;
    scene.Initialize();
    auto* alpha = scene.Handler->GetCountry("AAA");
    SetOutline(alpha, "R_AAA-1", {{0, 0, 1}});
    SetOutline(alpha, "R_AAA-2", {});
    EXPECT_NO_THROW(scene.Outlines->CreateOutlineFor(alpha, true));
    EXPECT_EQ(RingSize(scene, "AAA_0"), 0u);
    // The ring that Initialize built must be taken out of the map, not left behind empty.
    EXPECT_EQ(scene.Outlines->CountryOutlines().count("AAA_0"), 0u);
}

TEST(OutlineGeometryTest, ClockwiseAndLineEquality)
{
    EXPECT_FALSE(GeneratorUtils::IsClockwise({}));
    // Seen with y up, this square turns anticlockwise and the next has the same corners in reverse
    // order.
    EXPECT_FALSE(GeneratorUtils::IsClockwise({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_TRUE(GeneratorUtils::IsClockwise({{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
    Point a({0, 0, 0}), b({1, 0, 0}), a2({0.001f, 0, 0}), b2({1, 0.001f, 0});
    // The second line runs the other way and each end is 0.001 off, so equality ignores direction.
    // The tolerance is a plain distance: 0.001 squared is 0.000001 and would pass the 0.0005 that
    // has to fail.
    EXPECT_TRUE(Line(&a, &b).EqualsTo(Line(&b2, &a2), 0.002f));
    EXPECT_FALSE(Line(&a, &b).EqualsTo(Line(&b2, &a2), 0.0005f));
    EXPECT_TRUE(Line(&a, &b).IsPointClosest(a2));
}

TEST(OutlineGeometryTest, GridFindsEveryEntryWithinItsReachOnceAcrossCellEdgesAndGrowth)
{
    const float reach = 0.002001f;
    PointGrid grid(reach);
    std::vector<glm::vec3> points;
    // Points around the origin (negative cells too), some exactly a reach apart along an axis or a
    // diagonal, added while the grid is queried and grows well past its first table.
    std::uint32_t seed = 12345;
    // Unsigned overflow wraps by definition, so the sequence is the same on every run. The top 24
    // bits divided by 2^24, less 0.5, give -0.5 up to but not including 0.5.
    auto next = [&] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1u << 24) - 0.5f; };
    for (int i = 0; i < 1500; ++i)
    {
        glm::vec3 p = glm::vec3(next(), next(), next()) * 0.05f;
        // The first pass has remainder 0, so back() is never asked of an empty list. This point
        // lies just inside the reach.
        if (i % 3 == 1) p = points.back() + glm::vec3(reach * 0.9999f, 0, 0);
        // The diagonal has length 0.577 * sqrt(3), about 0.9994 of the reach, so it too is just
        // inside.
        if (i % 3 == 2) p = points.back() + glm::vec3(-1, 1, 1) * (reach * 0.577f);
        grid.Add(p, int(points.size()));
        points.push_back(p);
        if (i % 250 != 249) continue;
        for (const glm::vec3& q : points)
        {
            std::vector<int> seen;
            grid.Near(q, [&](int id) { seen.push_back(id); });
            std::sort(seen.begin(), seen.end());
            ASSERT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "an entry visited twice";
            for (size_t j = 0; j < points.size(); ++j)
            {
                // Only misses count: Near may also visit entries beyond the reach.
                if (glm::distance(points[j], q) >= reach) continue;
                ASSERT_TRUE(std::binary_search(seen.begin(), seen.end(), int(j))) << "missed entry " << j;
            }
        }
    }
}

TEST(OutlineHandlerTest, MergePairsWalksLooseLinesIntoAChainAndStopsAtALongGap)
{
    // The border of two squares side by side, as their regions leave it once the shared edge is gone:
    // each line has its own points, the lines come in no walking order and the edge 5-0 is missing.
    const float s = 0.01f;
    const std::vector<glm::vec3> corners = {{0, 0, 1},     {s, 0, 1}, {2 * s, 0, 1},
                                            {2 * s, s, 1}, {s, s, 1}, {0, s, 1}};
    struct Case
    {
        float lengthThreshold;
        std::vector<size_t> walked;
    };
    // The walk starts at the middle of the points in line order (corner 1) and runs to corner 0, where
    // the line ends; the jump to the last point left (corner 2) is 4 s squared.
    for (const Case& c : {Case{3 * s * s, {1, 0}}, Case{5 * s * s, {1, 0, 2, 3, 4, 5}}})
    {
        GlobeScene scene;
        scene.Outlines->_lengthThreshold = c.lengthThreshold;
        scene.Initialize();
        std::vector<std::unique_ptr<Point>> store;
        auto at = [&](size_t corner)
        {
            // Each call makes a new Point, so lines that meet at a corner hold two objects with
            // equal coordinates. The unique_ptr keeps their addresses fixed while the store grows,
            // as the lines hold raw pointers.
            store.push_back(std::make_unique<Point>(corners[corner]));
            return store.back().get();
        };
        OutlineHandler::CountryOutline piece;
        // Counting each corner once in this order gives 3, 4, 0, 1, 5, 2, and entry 6 / 2 = 3 is
        // corner 1, the start. From corner 0 the last one left is 2, at distance 2 s, so the jump
        // fails a threshold of 3 s squared and passes one of 5 s squared.
        for (auto [a, b] : std::vector<std::pair<size_t, size_t>>{{3, 4}, {0, 1}, {4, 5}, {2, 3}, {1, 2}})
            piece.Lines.emplace_back(at(a), at(b));
        std::vector<OutlineHandler::CountryOutline> pieces{piece};
        scene.Outlines->MergePairs(pieces);
        std::vector<glm::vec3> expected;
        for (size_t corner : c.walked)
            expected.push_back(corners[corner]);
        EXPECT_EQ(Line::GetPoints(pieces[0].Lines), expected) << c.lengthThreshold;
        // Pointer equality is stricter than equal coordinates: the merged lines share one Point at
        // each joint, unlike the input.
        for (size_t i = 1; i < pieces[0].Lines.size(); ++i)
            EXPECT_EQ(pieces[0].Lines[i].A, pieces[0].Lines[i - 1].B) << "one chain";
        // The merge fills the neighbours of the points it kept: corner 1 has corners 0 and 2.
        EXPECT_EQ(pieces[0].Lines[0].A->Neighbours.size(), 2u);
    }
}
