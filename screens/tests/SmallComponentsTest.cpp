// The small components of interface objects, each on a bare object.
#include "screens/widgets/SmallComponents.h"
#include "engine/Engine.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// E is declared before Canvas because the initializer of Canvas creates its object through E; in
// the other order it would use an engine not yet built. Make hangs each object under that canvas
// root with a RectTransform already on it.
struct SmallComponents : ::testing::Test
{
    engine::testing::TestEngine E;
    engine::GameObject* Canvas = [this]
    {
        engine::GameObject* c = E->CreateObject("Canvas");
        c->AddComponent<engine::ui::RectTransform>()->Stretch();
        c->AddComponent<engine::ui::Canvas>();
        return c;
    }();
    engine::GameObject* Make(const std::string& name)
    {
        engine::GameObject* o = E->CreateObject(name, Canvas);
        o->AddComponent<engine::ui::RectTransform>();
        return o;
    }
};
} // namespace

TEST_F(SmallComponents, PinnedTopEdgeFollowsTheSafeAreaAndTheOtherEdgesKeepTheirAnchors)
{
    E->Screen().Height = 2400;
    E->Screen().SafeTop = 100; // the safe area's top at 2300 of 2400 counted from the bottom
    engine::GameObject* o = Make("Pinned");
    auto* rect = o->GetComponent<engine::ui::RectTransform>();
    // Distinct non-zero starting values show what is kept and what is overwritten: the left and
    // bottom anchors stay, the top follows the safe area, the right goes to 1, and position and
    // size are cleared.
    rect->AnchorMin = {0.1f, 0.2f};
    rect->AnchorMax = {0.7f, 0.9f};
    rect->AnchoredPosition = {5, 6};
    rect->SizeDelta = {7, 8};
    o->AddComponent<PinToSafeArea>();
    E.Frames(1);
    // Canvas y runs down: 1 - 2300 / 2400 from the top.
    EXPECT_NEAR(1 - rect->AnchorMin.y, 0.9583f, 1e-4f);
    EXPECT_FLOAT_EQ(rect->AnchorMax.x, 1);
    EXPECT_FLOAT_EQ(rect->AnchorMin.x, 0.1f);
    EXPECT_FLOAT_EQ(rect->AnchorMax.y, 0.9f);
    EXPECT_EQ(rect->AnchoredPosition, glm::vec2(0));
    EXPECT_EQ(rect->SizeDelta, glm::vec2(0));
}

TEST_F(SmallComponents, TheVersionLabelReadsItsTextAndTheGamesVersion)
{
    // regex_match tests the whole string, so anything after the third number fails.
    EXPECT_TRUE(std::regex_match(VersionDisplayer::ApplicationVersion(), std::regex(R"(\d+\.\d+\.\d+)")));
    engine::GameObject* o = Make("Version");
    auto* label = o->AddComponent<engine::ui::Text>();
    o->AddComponent<VersionDisplayer>();
    E.Frames(1);
    EXPECT_EQ(label->GetText(), "VERSION " + VersionDisplayer::ApplicationVersion());
}

TEST_F(SmallComponents, AFollowingLabelCopiesItsSourceEveryFrame)
{
    auto* source = Make("Source")->AddComponent<engine::ui::Text>();
    auto* copy = Make("Copy")->AddComponent<engine::ui::Text>();
    auto* follower = Make("Follower")->AddComponent<TextFollower>();
    follower->SetTexts(copy, source);
    source->SetText("12 regions");
    E.Frames(1);
    EXPECT_EQ(copy->GetText(), "12 regions");
    // The second change proves that the copying goes on; a single copy on the first frame would
    // pass the check above.
    source->SetText("13 regions");
    E.Frames(1);
    EXPECT_EQ(copy->GetText(), "13 regions");
}

TEST_F(SmallComponents, TheScrollAnimationBringsTheContentWithinItsThresholdOfTheTarget)
{
    engine::GameObject* view = Make("View");
    auto* viewRect = view->GetComponent<engine::ui::RectTransform>();
    viewRect->AnchorMin = viewRect->AnchorMax = viewRect->Pivot = {0, 0};
    viewRect->SizeDelta = {300, 300};
    engine::GameObject* content = E->CreateObject("Content", view);
    auto* contentRect = content->AddComponent<engine::ui::RectTransform>();
    contentRect->AnchorMin = contentRect->AnchorMax = contentRect->Pivot = {0, 0};
    contentRect->SizeDelta = {300, 1200};
    auto* scroll = view->AddComponent<engine::ui::ScrollView>();
    scroll->Content.Reset(contentRect);
    engine::GameObject* target = Make("Target");
    auto* targetRect = target->GetComponent<engine::ui::RectTransform>();
    targetRect->AnchorMin = targetRect->AnchorMax = {0, 0};
    targetRect->AnchoredPosition = {0, 200};
    auto* animation = view->AddComponent<ScrollViewAnimation>();
    animation->SetTargetPoint(targetRect);
    Canvas->GetComponent<engine::ui::Canvas>()->Layout();

    // PlaceNow gives the place at the time of the call, so scrolling shows up in each measurement.
    auto centre = [&](engine::GameObject* o)
    { return Canvas->GetComponent<engine::ui::Canvas>()->PlaceNow(*o).Center().y; };
    // The content's centre is at 1200 / 2 = 600 and the target's at 200, which leaves 400 units to
    // cover. The speed expected below rests on this distance.
    ASSERT_FLOAT_EQ(centre(content) - centre(target), 400);
    animation->AnimateToTarget(contentRect);
    E.Frames(1);
    // 400 / 2 = 200, and negative because canvas y runs down while the content moves up.
    EXPECT_FLOAT_EQ(animation->Velocity(), -200) << "400 units in its 2 seconds, upwards";
    E.Seconds(3);
    // Allows the threshold of 50 plus one frame of travel at 60 frames a second: 200 / 60 is about
    // 3.3, so about 53.3 in total.
    EXPECT_LE(std::abs(centre(content) - centre(target)), 50 + 200.f / 60);
    EXPECT_FLOAT_EQ(animation->Velocity(), 20) << "the speed it ends at";
}
