/*
 * Checks where the focus point lands when a region is selected, mostly as an angle seen from the
 * planet's centre. The fixture sets three band offsets, initialises the scene and starts the rig;
 * the tests then enter a band, select a region and compare the focus point with the place it
 * should be near. Offsets apply in region focus only, and a pending skip, which is shared state,
 * cancels one of them. The last test also lets the rig fly and checks where it arrives.
 */
#include "world/tests/FocusScene.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay::Planet;
using world_test::FocusScene;

namespace
{
float DegreesBetween(const glm::vec3& a, const glm::vec3& b)
{
    // Rounding can push the dot product of two almost equal unit vectors just above 1, where acos
    // returns NaN; the clamp prevents that. Lengths do not matter: (1, 0, 0) and (0, 5, 0) give
    // 90.
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
}

PlanetCameraController::SelectionOffset Offset(const std::string& band, glm::vec3 degrees,
                                               bool onlyNotExplored)
{
    PlanetCameraController::SelectionOffset o;
    o.LOD.CameraState = band;
    o.AngleOffset = degrees;
    o.OnlyNotExplored = onlyNotExplored;
    return o;
}

struct FocusTest : ::testing::Test
{
    FocusTest()
    {
        // A skip left over by another test would eat this one's first offset.
        if (PlanetCameraController::OffsetSkipped()) PlanetCameraController::SkipOffset();
        // Each entry turns about a single axis, so the expected angle is simply the size of its
        // one non-zero number.
        S.Focus->_selectionOffsets = {Offset("CLOSE", {0, 12, 0}, false), Offset("MIDDLE", {-15, 0, 0}, true),
                                      Offset("CLOSE", {0, -40, 0}, false)};
        S.Initialize();
        S.Rig->Start();
    }
    void Select(const std::string& country, const std::string& region)
    {
        // Calls the controller directly, whereas the last test goes through the country handler.
        S.Focus->PlanetRegionSelected(S.Country(country), S.Region(country, region), 1);
    }
    float OffsetOf(const std::string& country, const std::string& region)
    {
        // Selects anew on each call, so two calls are two focuses; the skip test depends on this.
        Select(country, region);
        return DegreesBetween(S.FocusPoint(), S.Region(country, region)->MiddlePosition());
    }
    FocusScene S;
};
} // namespace

TEST_F(FocusTest, CountryFocusTurnsToTheCapitalForAnyRegionOfTheCountry)
{
    S.Focus->SetSelectionType(CountrySelectionType::COUNTRY);
    S.Rig->Enter("CLOSE"); // a band with an offset: country focus never uses it
    const glm::vec3 capital = S.Country("AAA")->Capital()->MiddlePosition();
    for (const char* region : {"R_AAA-1", "R_AAA-2"})
    {
        Select("AAA", region);
        EXPECT_LT(DegreesBetween(S.FocusPoint(), capital), 0.05f) << region;
        EXPECT_NEAR(glm::length(S.FocusPoint()), 1, 1e-4f) << "one planet radius out, in the planet's space";
    }
    // Without this gap the loop would also pass if the focus went to the tapped region instead of
    // the capital.
    EXPECT_GT(DegreesBetween(S.Region("AAA", "R_AAA-1")->MiddlePosition(), capital), 1)
        << "the fixture's regions differ";
}

TEST_F(FocusTest, TheBandsFirstOffsetAppliesToRegionsOnlyNotExploredWhereMarked)
{
    struct Case
    {
        const char* Band;
        bool Explored;
        float Degrees;
    };
    // CLOSE: the first CLOSE entry (12), not the later one (40); MIDDLE: only for unexplored regions; FAR:
    // no entry, no offset.
    for (const Case& c : {Case{"CLOSE", true, 12}, Case{"CLOSE", false, 12}, Case{"MIDDLE", true, 0},
                          Case{"MIDDLE", false, 15}, Case{"FAR", false, 0}})
    {
        S.Rig->Enter(c.Band);
        // Set before the selection, because the explored state decides at that moment whether the
        // MIDDLE offset applies.
        S.Region("BBB", "R_BBB-2")->SetExplored(c.Explored);
        EXPECT_NEAR(OffsetOf("BBB", "R_BBB-2"), c.Degrees, 0.5f) << c.Band << " explored " << c.Explored;
    }
}

TEST_F(FocusTest, ASkippedOffsetAppliesToOneFocusOnly)
{
    S.Rig->Enter("CLOSE");
    PlanetCameraController::SkipOffset();
    EXPECT_NEAR(OffsetOf("AAA", "R_AAA-1"), 0, 0.05f);
    EXPECT_FALSE(PlanetCameraController::OffsetSkipped());
    // The same region is focused again with nothing else changed, so the 12 degrees can only
    // return because the first focus used up the skip.
    EXPECT_NEAR(OffsetOf("AAA", "R_AAA-1"), 12, 0.5f);
}

TEST_F(FocusTest, ATappedRegionTurnsTheCameraKeepingTheZoom)
{
    S.Rig->Enter("FAR");
    const float zoom = S.Rig->Movement->Zoom();
    // Starts the camera at a set angle, so that it has to turn to reach the region.
    S.Rig->Movement->SetCurrentAngle({40, 200});
    S.Region("AAA", "R_AAA-1")->SetExplored(true);
    S.Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    // Gives the flight time to end; a pose read halfway would miss the focus point.
    S.Engine.Frames(240);
    // The rig arrives over the focus point (no offset in FAR).
    const glm::vec3 d = glm::normalize(S.FocusPoint());
    // where the rig's pose puts the camera for these angles
    const glm::vec2 angle = S.Rig->Movement->CurrentAngle();
    // Products of quaternions apply from right to left: (0, 0, -1) is first tilted about x, then
    // turned about y. Angles of 0 leave it as it is, and a turn of 90 about y alone gives (-1, 0,
    // 0).
    const glm::vec3 rig = glm::angleAxis(glm::radians(angle.y), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(angle.x), glm::vec3(1, 0, 0)) * glm::vec3(0, 0, -1);
    // A cosine of 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(glm::dot(d, rig), 0.9999f);
    EXPECT_FLOAT_EQ(S.Rig->Movement->Zoom(), zoom);
}
