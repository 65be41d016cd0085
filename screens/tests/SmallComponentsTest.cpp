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
    source->SetText("13 regions");
    E.Frames(1);
    EXPECT_EQ(copy->GetText(), "13 regions");
}
