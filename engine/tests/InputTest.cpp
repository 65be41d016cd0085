/*
 * Feeds raw key, mouse and wheel events into the input of a headless test engine and checks what
 * game code reads back during frames and fixed steps. Events are fed first and take effect when
 * the engine is next stepped, so each check follows a step. Probe callbacks sample the state from
 * inside the update and fixed update, which shows how often a press is seen there. The wheel tests
 * follow the two made-up fingers that stand in for a pinch.
 */
#include "engine/Input.h"
#include "engine/testing/Probe.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::KeyCode;
using engine::PointerEventKind;

namespace
{
struct InputFixture : ::testing::Test
{
    InputFixture() : In(Input::Of(*E))
    {
        // P does not own the component and is of use only while E lives.
        P = E->CreateObject("Probe")->AddComponent<engine::testing::Probe>();
    }
    // E has to be declared before In: members are built in declaration order, and the constructor
    // binds In from *E.
    engine::testing::TestEngine E{GLOBKINS_TEST_DATA_DIR};
    Input& In;
    engine::testing::Probe* P = nullptr;
};

// Tests pass fractions or multiples of this to Step to decide whether a frame runs no fixed step
// or several.
constexpr float FRAME = 1.f / 60.f;
} // namespace

TEST_F(InputFixture, KeyPressIsSeenByTheFrameAndByExactlyOneFixedStep)
{
    int fixedDowns = 0, updateDowns = 0;
    P->OnFixedUpdate = [&] { fixedDowns += In.GetKeyDown(KeyCode::Escape) ? 1 : 0; };
    P->OnUpdate = [&] { updateDowns += In.GetKeyDown(KeyCode::Escape) ? 1 : 0; };

    // A short frame runs no fixed step: the press waits for the next one.
    In.FeedKey(KeyCode::Escape, true);
    // The key is already up again before any step runs, yet the press must not be lost.
    In.FeedKey(KeyCode::Escape, false);
    E->Step(FRAME / 4);
    EXPECT_EQ(updateDowns, 1);
    EXPECT_EQ(fixedDowns, 0);
    // A long frame runs two fixed steps; only the first sees the press. The frame itself no longer does.
    E->Step(FRAME * 2);
    EXPECT_EQ(fixedDowns, 1);
    EXPECT_EQ(updateDowns, 1);
    E.Frames(3);
    EXPECT_EQ(fixedDowns, 1);
    EXPECT_FALSE(In.GetKey(KeyCode::Escape));
}

TEST_F(InputFixture, SeveralReadersInOneFixedStepAllSeeThePress)
{
    int seen = 0;
    P->OnFixedUpdate = [&]
    {
        // Reading twice shows that a read does not use up the press. One step with two reads gives
        // 2; a consuming read would give 1, and a press lasting several steps would give more.
        seen += In.GetKeyDown(KeyCode::Space) ? 1 : 0;
        seen += In.GetKeyDown(KeyCode::Space) ? 1 : 0;
    };
    In.FeedKey(KeyCode::Space, true);
    E.Frames(3);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(In.GetKey(KeyCode::Space));
}

TEST_F(InputFixture, AxesFromArrowsAndLetters)
{
    struct Case
    {
        std::vector<KeyCode> Held;
        float Horizontal, Vertical;
    };
    // Opposite keys cancel, as W with DownArrow gives 0, and two keys for one direction do not add
    // up, as D with RightArrow gives 1 and not 2.
    const Case cases[] = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::W, KeyCode::DownArrow}, 0, 0},
        {{KeyCode::D, KeyCode::RightArrow, KeyCode::S}, 1, -1},
        {{KeyCode::UpArrow}, 0, 1},
    };
    for (const Case& c : cases)
    {
        for (KeyCode k : c.Held)
            In.FeedKey(k, true);
        E.Frames(1);
        EXPECT_EQ(In.GetAxis("Horizontal"), c.Horizontal);
        EXPECT_EQ(In.GetAxis("Vertical"), c.Vertical);
        // All cases share one engine, so the keys are released and a frame is run before the next
        // case; otherwise held keys would leak into it.
        In.ReleaseAll();
        E.Frames(1);
    }
    EXPECT_THROW(In.GetAxis("Mouse X"), std::invalid_argument);
}

TEST_F(InputFixture, MouseIsOneFinger)
{
    In.FeedMouseButton(engine::MouseButton::Left, true, {10, 20});
    E.Frames(1);
    ASSERT_EQ(In.TouchCount(), 1);
    EXPECT_EQ(In.GetTouch(0).Phase, engine::TouchPhase::Began);
    ASSERT_EQ(In.PointerEvents().size(), 1u);
    EXPECT_EQ(In.PointerEvents()[0].Kind, PointerEventKind::Down);

    In.FeedMouseMove({30, 20});
    E.Frames(1);
    EXPECT_EQ(In.GetTouch(0).Position, glm::vec2(30, 20));
    EXPECT_EQ(In.PointerEvents().at(0).Kind, PointerEventKind::Move);

    In.FeedMouseButton(engine::MouseButton::Left, false, {30, 20});
    E.Frames(1);
    // A lifted touch stays readable for one frame in the Ended phase and drops out of the count in
    // the next.
    EXPECT_EQ(In.GetTouch(0).Phase, engine::TouchPhase::Ended);
    E.Frames(1);
    EXPECT_EQ(In.TouchCount(), 0);
    // Moving without a button is no press.
    In.FeedMouseMove({50, 50});
    E.Frames(1);
    EXPECT_TRUE(In.PointerEvents().empty());
    EXPECT_EQ(In.MousePosition(), glm::vec2(50, 50));
}

TEST_F(InputFixture, WheelBecomesATwoFingerPinchOverSeveralFixedSteps)
{
    std::vector<float> distances;
    P->OnFixedUpdate = [&]
    {
        if (In.TouchCount() >= 2)
            distances.push_back(glm::distance(In.GetTouch(0).Position, In.GetTouch(1).Position));
    };
    In.FeedWheel({270, 480}, 1);
    E.Frames(1);
    // Two fingers go down, but a single pointer event is reported, marked as synthetic.
    ASSERT_EQ(In.PointerEvents().size(), 1u);
    EXPECT_EQ(In.PointerEvents()[0].Kind, PointerEventKind::Down);
    EXPECT_TRUE(In.PointerEvents()[0].Synthetic);
    bool released = false;
    // The limit of ten frames makes a pinch that is never released fail the assertion below
    // instead of looping forever.
    for (int i = 0; i < 10 && !released; ++i)
    {
        E.Frames(1);
        for (auto& ev : In.PointerEvents())
            released |= ev.Kind == PointerEventKind::Up;
    }
    ASSERT_TRUE(released);
    ASSERT_GE(distances.size(), 2u);
    // One notch forwards: the first sample is the start distance, and the last has grown by
    // exactly one notch's worth.
    EXPECT_FLOAT_EQ(distances.front(), Input::PINCH_START_DISTANCE);
    EXPECT_FLOAT_EQ(distances.back(), Input::PINCH_START_DISTANCE + Input::PINCH_PIXELS_PER_NOTCH);
    // The fingers stay centred on the cursor.
    EXPECT_EQ((In.GetTouch(0).Position + In.GetTouch(1).Position) * 0.5f, glm::vec2(270, 480));
    E.Frames(1);
    EXPECT_EQ(In.TouchCount(), 0);
}

TEST_F(InputFixture, PinchSpansFixedStepsNotFrames)
{
    // At a high frame rate most frames run no fixed step; the pinch must still change between steps.
    std::vector<float> distances;
    P->OnFixedUpdate = [&]
    {
        if (In.TouchCount() >= 2)
            distances.push_back(glm::distance(In.GetTouch(0).Position, In.GetTouch(1).Position));
    };
    In.FeedWheel({100, 100}, -1);
    // Forty quarter frames cover the time of ten full ones, enough for the pinch to run its course
    // and let go.
    for (int i = 0; i < 40; ++i)
        E->Step(FRAME / 4);
    ASSERT_GE(distances.size(), 2u);
    // A negative notch brings the fingers together, so the distance shrinks.
    EXPECT_LT(distances.back(), distances.front());
    EXPECT_EQ(In.TouchCount(), 0);
}

TEST_F(InputFixture, WheelDuringARealPressIsIgnored)
{
    In.FeedMouseButton(engine::MouseButton::Left, true, {10, 10});
    // The press is still waiting for its first frame here, yet it already blocks the wheel; two
    // pinch fingers on top would raise the touch count.
    In.FeedWheel({10, 10}, 1);
    E.Frames(1);
    EXPECT_EQ(In.TouchCount(), 1);
    EXPECT_FALSE(In.PinchActive());
}
