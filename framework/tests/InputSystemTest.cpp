#include "framework/input/InputSystem.h"

#include "engine/Fields.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiFixture.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <optional>

using engine::KeyCode;

namespace
{
// A touch area over the whole screen with one button on top of it.
struct GestureFixture : ::testing::Test
{
    GestureFixture()
    {
        engine::GameObject* area = Ui.Panel("TouchArea", {0, 0}, {540, 960});
        ButtonObject = Ui.Panel("Button", {400, 850}, {100, 80});
        Ui.Box("Label", {0, 0}, {100, 80}, ButtonObject); // not a raycast target of its own
        ButtonObject->AddComponent<engine::ui::Button>()->OnClick += [this] { Clicks++; };
        // As scene data would set it before the component wakes.
        engine::GameObject* holder = E->CreateObject("Holder");
        holder->SetActive(false);
        System = holder->AddComponent<InputSystem>();
        SetTriggers(*System, area);
        holder->SetActive(true);
        System->OnPointerDown += [this] { Downs++; };
        System->OnPointerUp += [this](InputType t) { Gestures.push_back(t); };
    }
    static void SetTriggers(InputSystem& s, engine::GameObject* area)
    {
        nlohmann::json j = {{"_controlTriggers", nlohmann::json::array({{{"ref", "area"}}})}};
        engine::LoadContext ctx;
        ctx.Ids["area"] = area;
        engine::FieldReader r(j, &ctx);
        s.BindFields(r);
        ctx.Resolve();
    }

    engine::testing::TestEngine E{GLOBKINS_TEST_DATA_DIR};
    engine::testing::UiFixture Ui{E};
    engine::GameObject* ButtonObject = nullptr;
    InputSystem* System = nullptr;
    int Downs = 0;
    int Clicks = 0;
    std::vector<InputType> Gestures;
};
} // namespace

TEST_F(GestureFixture, ReleaseDistanceDecidesBetweenTapAndDrag)
{
    struct Case
    {
        glm::vec2 To;
        InputType Expected;
    };
    const Case cases[] = {
        {{100, 100}, InputType::Direct},  {{120, 100}, InputType::Direct}, // exactly the tap distance
        {{120.5f, 100}, InputType::Drag},                                  // just past it
        {{112, 116}, InputType::Direct},                                   // 20 along the diagonal
        {{300, 400}, InputType::Drag},
    };
    for (const Case& c : cases)
    {
        Gestures.clear();
        Ui.Drag({100, 100}, c.To, 2);
        ASSERT_EQ(Gestures.size(), 1u) << c.To.x << "," << c.To.y;
        EXPECT_EQ(Gestures[0], c.Expected) << c.To.x << "," << c.To.y;
    }
    EXPECT_EQ(Downs, 5);
    EXPECT_FALSE(System->IsPointerDown());
}

TEST_F(GestureFixture, TwoFingersAtAnyFrameMakeMultiAndTheLastFingerMakesNoTap)
{
    auto& in = Ui.In();
    in.FeedTouch(0, engine::TouchPhase::Began, {200, 200});
    E.Frames(1);
    in.FeedTouch(1, engine::TouchPhase::Began, {260, 200});
    E.Frames(1);
    // Each finger is its own press on the area; the first to lift ends the gesture.
    in.FeedTouch(1, engine::TouchPhase::Ended, {260, 200});
    E.Frames(1);
    EXPECT_EQ(Gestures, std::vector<InputType>{InputType::Multi});
    // The other finger lifts where it started: no press is in progress, so this is not a tap.
    in.FeedTouch(0, engine::TouchPhase::Ended, {200, 200});
    E.Frames(1);
    EXPECT_EQ(Gestures, std::vector<InputType>{InputType::Multi});
}

TEST_F(GestureFixture, ButtonsTakeTheirPressesAndTheRestFallsThrough)
{
    Ui.Tap({450, 890}); // on the button's label, which passes the press to the button
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Downs, 0);
    EXPECT_TRUE(Gestures.empty());

    Ui.Tap({300, 890}); // beside it
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Gestures, std::vector<InputType>{InputType::Direct});

    // A button that cannot be used still covers the globe.
    ButtonObject->GetComponent<engine::ui::Button>()->Interactable = false;
    Ui.Tap({450, 890});
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Gestures.size(), 1u);
}

TEST_F(GestureFixture, WheelIsAPinchOnTheGlobeAndNothingOverAButton)
{
    std::optional<InputType> last;
    System->OnPointerUp += [&](InputType t) { last = t; };
    Ui.In().FeedWheel({270, 480}, 1);
    E.Frames(1);
    EXPECT_TRUE(System->IsPointerDown());
    E.Frames(8);
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, InputType::Multi);

    last.reset();
    Ui.In().FeedWheel({450, 890}, -1);
    E.Frames(10);
    EXPECT_FALSE(last);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(Downs, 1);
}

TEST_F(GestureFixture, LockEndsAPressSilently)
{
    Ui.Press({100, 100});
    ASSERT_TRUE(System->IsPointerDown());
    System->SetLock(true);
    EXPECT_FALSE(System->IsPointerDown());
    Ui.Release({100, 100});
    EXPECT_TRUE(Gestures.empty());

    // Presses while locked are not seen at all.
    Ui.Tap({100, 100});
    EXPECT_EQ(Downs, 1);
    EXPECT_TRUE(Gestures.empty());
}

TEST_F(GestureFixture, ReleaseAfterTheLockIsLiftedMidPressIsNoTap)
{
    Ui.Press({100, 100});
    System->SetLock(true);
    System->SetLock(false);
    Ui.Release({100, 100});
    EXPECT_TRUE(Gestures.empty());
    EXPECT_FALSE(System->IsPointerDown());
    // The next press works as usual.
    Ui.Tap({100, 100});
    EXPECT_EQ(Gestures, std::vector<InputType>{InputType::Direct});
}

TEST_F(GestureFixture, KeysAndAxesAreSilentWhileLocked)
{
    Ui.In().FeedKey(KeyCode::Space, true);
    Ui.In().FeedKey(KeyCode::D, true);
    E.Frames(1);
    EXPECT_EQ(InputSystem::Instance(), System);
    EXPECT_TRUE(InputSystem::GetKey(KeyCode::Space));
    EXPECT_EQ(InputSystem::GetAxis("Horizontal"), 1.f);
    System->SetLock(true);
    EXPECT_FALSE(InputSystem::GetKey(KeyCode::Space));
    EXPECT_EQ(InputSystem::GetAxis("Horizontal"), 0.f);
}
