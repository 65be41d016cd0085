/*
 * Follows a region selection from the handler's events through the view to a panel with title and
 * owner and a bubble with the owner's name. A selection fills in the texts and becomes the view's
 * last region, while the camera's band decides which of the two shows: the panel in CLOSE, the
 * bubble in MIDDLE and FAR. The tests also cover selections the view ignores, closing and tapping
 * the bubble, and the end of the subscriptions.
 */
#include "world/model/Region.h"
#include "world/tests/FocusScene.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay::Planet;
using world_test::FocusScene;

namespace
{
// Starts in MIDDLE, where the bubble may show; R_AAA-1 (North March of Alpha) is explored and drawn.
struct CountryViewTest : ::testing::Test
{
    // The skip flag is static and outlives a test, so one left set by an earlier test is switched
    // off first. Alpha's two regions are explored here because the view ignores a selection of an
    // unexplored one.
    CountryViewTest()
    {
        if (PlanetCameraController::OffsetSkipped()) PlanetCameraController::SkipOffset();
        S.Rig->SetZoom(0.5f);
        S.Initialize();
        S.Rig->Start();
        S.Region("AAA", "R_AAA-1")->SetExplored(true);
        S.Region("AAA", "R_AAA-2")->SetExplored(true);
        S.DrawOnly("R_AAA-1");
    }
    // Updates the view alone, without running an engine frame, so the rest of the scene stays as
    // the test left it.
    void Frame() { S.View->Update(1.f / 60, S.Planet); }
    FocusScene S;
};
} // namespace

TEST_F(CountryViewTest, ThePanelShowsInItsBandAndTheBubbleElsewhereOverTheDrawnGlobkin)
{
    S.Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    Frame();
    EXPECT_FALSE(S.Panel->Visible());
    // The panel has its texts even while it is hidden, so they do not depend on the band.
    EXPECT_EQ(S.Panel->Title, "North March");
    EXPECT_EQ(S.Panel->Owner, "Alpha");
    ASSERT_TRUE(S.PopUp->Visible());
    EXPECT_EQ(S.PopUp->Name, "Alpha");
    const glm::vec3 globkin = S.Globkins->GetRegionGlobkinTransform("R_AAA-1")->Transform().Position();
    const glm::vec3 screen = S.Camera->WorldToScreenPoint(globkin);
    // The bubble takes the x and y of the globkin's projection; the depth is dropped.
    EXPECT_EQ(S.PopUp->Position, glm::vec2(screen.x, screen.y));

    S.Rig->Enter("CLOSE");
    Frame();
    EXPECT_TRUE(S.Panel->Visible());
    EXPECT_FALSE(S.PopUp->Visible());
    S.Rig->Enter("FAR");
    Frame();
    EXPECT_FALSE(S.Panel->Visible());
    EXPECT_TRUE(S.PopUp->Visible());

    // The region's chunk is no longer drawn: its globkin is off screen, so is the bubble.
    S.DrawOnly("R_BBB-1");
    Frame();
    EXPECT_FALSE(S.PopUp->Visible());
    S.Handler->Deselect();
    EXPECT_EQ(S.View->LastRegion(), nullptr);
    // With the chunk drawn again, only the deselection can be what keeps the bubble hidden.
    S.DrawOnly("R_AAA-1");
    Frame();
    EXPECT_FALSE(S.PopUp->Visible());
}

TEST_F(CountryViewTest, IgnoredSelectionsShowNothingAndKeepThePreviousRegion)
{
    S.Rig->Enter("CLOSE");
    S.Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    auto* beta = S.Country("BBB");
    auto* unexplored = S.Region("BBB", "R_BBB-2");
    unexplored->SetExplored(false);
    auto* explored = S.Region("BBB", "R_BBB-1");
    explored->SetExplored(true);
    struct Case
    {
        const char* Why;
        Tavrin::Gameplay::Countries::IRegion* Region;
        bool Nuke, Enabled;
    };
    // The order matters: the last case leaves the view disabled for the deselection after the
    // loop, and the static nuke flag cleared for later tests.
    for (const Case& c :
         {Case{"unexplored", unexplored, false, true}, Case{"nuke aiming", explored, true, true},
          Case{"switched off", explored, false, false}})
    {
        Tavrin::Gameplay::Controllers::NukeSelection::SetSelecting(c.Nuke);
        S.View->SetEnabled(c.Enabled);
        // Raised on the event itself, so the handler's own selection does not change and the
        // view's checks alone decide.
        S.Handler->OnRegionSelected.Raise(beta, c.Region, 1);
        EXPECT_EQ(S.View->LastRegion(), S.Region("AAA", "R_AAA-1")) << c.Why;
        EXPECT_EQ(S.Panel->Title, "North March") << c.Why;
        EXPECT_EQ(S.PopUp->Name, "Alpha") << c.Why;
    }
    // Switched off, a deselection leaves the label alone too.
    S.Handler->OnRegionDeselected.Raise(S.Country("AAA"), S.Region("AAA", "R_AAA-1"));
    // No Frame() runs in this test, so the panel came up without an Update of the view.
    EXPECT_TRUE(S.Panel->Visible());
    EXPECT_EQ(S.View->LastRegion(), S.Region("AAA", "R_AAA-1"));
}

TEST_F(CountryViewTest, TitlesMarkThePlayersCapitalAndFallBackToTheCountrysName)
{
    S.Player->OnPlayerCountrySelected.Raise(S.Country("AAA"));
    // Typed by the player: handed on exactly, for the label to show as typed.
    S.Handler->ChangeCountryName("AAA", "<b>Bob</b>");
    dynamic_cast<Tavrin::Gameplay::Countries::Region*>(S.Region("BBB", "R_BBB-2"))->SetName("");
    // The fixture explored only Alpha's regions; unexplored, this one would be ignored and the
    // labels would keep the previous case's texts.
    S.Region("BBB", "R_BBB-2")->SetExplored(true);
    struct Case
    {
        const char *Country, *Region, *Title, *Owner;
    };
    // R_AAA-2 is the capital of the player's country and gets the star; R_AAA-1 belongs to the
    // same country and gets none. R_BBB-2 has had its name emptied, so its title becomes Beta, the
    // name of its country.
    for (const Case& c :
         {Case{"AAA", "R_AAA-2", "* East March", "<b>Bob</b>"},
          Case{"AAA", "R_AAA-1", "North March", "<b>Bob</b>"}, Case{"BBB", "R_BBB-2", "Beta", "Beta"}})
    {
        S.Handler->SelectCountryAndRegion(c.Country, c.Region);
        EXPECT_EQ(S.Panel->Title, c.Title) << c.Region;
        EXPECT_EQ(S.Panel->Owner, c.Owner) << c.Region;
        EXPECT_EQ(S.PopUp->Name, c.Owner) << c.Region;
    }
}

TEST_F(CountryViewTest, ClosingTheBubbleForgetsTheRegionUntilTheNextSelection)
{
    S.Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    Frame();
    ASSERT_TRUE(S.PopUp->Visible());
    S.PopUp->Close();
    EXPECT_FALSE(S.PopUp->Visible());
    EXPECT_EQ(S.View->LastRegion(), nullptr);
    // The region is still selected and drawn, so a further frame would bring the bubble back if
    // the view had not forgotten it.
    Frame();
    EXPECT_FALSE(S.PopUp->Visible());
    S.PopUp->Click(); // nothing to go back to
    // The handler's selection is separate from the view's last region; closing the bubble clears
    // only the latter.
    EXPECT_EQ(S.Handler->SelectedRegion(), S.Region("AAA", "R_AAA-1"));

    S.Handler->SelectCountryAndRegion("AAA", "R_AAA-2");
    Frame();
    EXPECT_EQ(S.View->LastRegion(), S.Region("AAA", "R_AAA-2"));
}

TEST_F(CountryViewTest, TappingTheBubbleReselectsTheRegionCloseUpWithoutTheBandOffset)
{
    PlanetCameraController::SelectionOffset offset;
    offset.LOD.CameraState = "MIDDLE";
    offset.AngleOffset = {0, 30, 0};
    // The entry is for the band the fixture starts in, so the first selection is aimed off the
    // region's middle and the second can be told apart from it.
    S.Focus->_selectionOffsets = {offset};
    auto* region = S.Region("AAA", "R_AAA-1");
    S.Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    const glm::vec3 aimed = S.FocusPoint();
    int deselected = 0;
    auto counting = S.Handler->OnRegionDeselected.Subscribe([&](auto*, auto*) { ++deselected; });

    S.PopUp->Click();
    EXPECT_EQ(deselected, 1);
    EXPECT_EQ(S.Handler->SelectedRegion(), region) << "a second select of the same region would deselect it";
    EXPECT_EQ(S.View->LastRegion(), region);
    // Normalising compares directions only and leaves out the distance from the globe's centre.
    EXPECT_NEAR(glm::distance(glm::normalize(S.FocusPoint()), glm::normalize(region->MiddlePosition())), 0,
                1e-3f);
    EXPECT_GT(glm::distance(aimed, S.FocusPoint()), 0.1f) << "the first focus had the band's offset";
    // The zoom gets 300 frames to settle before its target is compared.
    S.Engine.Frames(300);
    EXPECT_NEAR(S.Rig->Movement->TargetZoom(), S.View->_viewZoom, 0.01f);
}

TEST_F(CountryViewTest, SubscriptionsToRunLongEventsGoWithTheComponents)
{
    auto counts = [&]
    {
        return std::vector<size_t>{S.Rig->States->OnStateChanged.ListenerCount(),
                                   S.Handler->OnRegionSelected.ListenerCount(),
                                   S.Handler->OnRegionDeselected.ListenerCount(),
                                   S.Player->OnPlayerCountrySelected.ListenerCount(),
                                   S.PopUp->OnClicked.ListenerCount(),
                                   S.PopUp->OnClosed.ListenerCount()};
    };
    const auto with = counts();
    S.Planet->RemoveEntityComponet(S.View);
    S.Planet->RemoveEntityComponet(S.Focus);
    const auto without = counts();
    // Fewer listeners are asked for, not none, as other parts of the scene may listen too. The
    // index in a failure is the place in the list: 0 is OnStateChanged, 5 is OnClosed.
    for (size_t i = 0; i < with.size(); ++i)
        EXPECT_LT(without[i], with[i]) << i;
    // Nothing is expected of these calls but that they return: a listener left behind would run
    // for a component that has been removed.
    S.Rig->Enter("CLOSE");
    S.Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    S.Player->OnPlayerCountrySelected.Raise(S.Country("AAA"));
    S.PopUp->Click();
    S.PopUp->Close();
}
