/*
 * Steps coroutines through the engine frame by frame. The small routines append a mark to a string
 * or raise a counter at each step; the tests start them on a component, advance the engine by a
 * set number of frames and read from the marks how far each routine got. Strings and counters are
 * held by reference, so they must outlive the routines that use them.
 */
#include "engine/Routine.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
struct Host : engine::Component
{
};

engine::Routine Steps(std::string& trace)
{
    trace += "1";
    co_await engine::NextFrame();
    trace += "2";
    co_await engine::WaitSeconds(0.5f);
    trace += "3";
}

engine::Routine Child(std::string& trace)
{
    trace += "c";
    co_await engine::NextFrame();
    trace += "C";
}

engine::Routine Parent(std::string& trace)
{
    trace += "p";
    co_await Child(trace);
    trace += "P";
}

struct RoutineFixture : ::testing::Test
{
    engine::testing::TestEngine E;
    // Must stay below E: members are initialised in declaration order and this initialiser already
    // uses E.
    Host* H = E->CreateObject("host")->AddComponent<Host>();
};
} // namespace

TEST_F(RoutineFixture, FirstStepRunsAtOnceThenOncePerFrameAndAfterSeconds)
{
    std::string trace;
    auto r = H->StartRoutine(Steps(trace));
    EXPECT_EQ(trace, "1");
    E.Frames(1);
    EXPECT_EQ(trace, "12");
    E.Frames(29); // 0.483 s waited
    EXPECT_EQ(trace, "12");
    E.Frames(1);
    EXPECT_EQ(trace, "123");
    EXPECT_FALSE(engine::IsRunning(r));
}

TEST_F(RoutineFixture, AwaitedChildRunsToItsEndBeforeTheParentGoesOn)
{
    std::string trace;
    H->StartRoutine(Parent(trace));
    EXPECT_EQ(trace, "pc");
    E.Frames(1);
    EXPECT_EQ(trace, "pcC");
    // The parent goes on one frame after its child has ended, so C and P fall in separate frames.
    E.Frames(1);
    EXPECT_EQ(trace, "pcCP");
}

TEST_F(RoutineFixture, StopsWhenOwnerIsDeactivatedOrDestroyed)
{
    std::string a, b;
    H->StartRoutine(Steps(a));
    H->Owner().SetActive(false);
    E.Frames(2);
    H->Owner().SetActive(true);
    // Steps needs 1 + 30 frames to finish, so 40 would show "123" if reactivating resumed it.
    E.Frames(40);
    EXPECT_EQ(a, "1");

    H->StartRoutine(Steps(b));
    E->Destroy(&H->Owner());
    E.Frames(40);
    EXPECT_EQ(b, "12"); // alive until the end of the frame the destroy was asked in
    EXPECT_EQ(E->Routines().Count(), 0u);
}

TEST_F(RoutineFixture, UntilIsCheckedEachFrameAndExceptionsAreLogged)
{
    engine::LogCapture log;
    bool go = false;
    int done = 0;
    // The closure is kept in a named variable because the coroutine reads its captures through it
    // on later frames.
    auto waiter = [&]() -> engine::Routine
    {
        co_await engine::WaitUntil([&] { return go; });
        done++;
        throw std::runtime_error("routine failed");
    };
    H->StartRoutine(waiter());
    E.Frames(3);
    EXPECT_EQ(done, 0);
    go = true;
    E.Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "routine failed"));
}

TEST_F(RoutineFixture, ScaledWaitsPauseAtTimeScaleZeroRealtimeWaitsDoNot)
{
    int scaled = 0, real = 0;
    auto s = [&]() -> engine::Routine
    {
        co_await engine::WaitSeconds(0.1f);
        scaled++;
    };
    auto r = [&]() -> engine::Routine
    {
        co_await engine::WaitSecondsRealtime(0.1f);
        real++;
    };
    engine::Time::SetTimeScale(0);
    H->StartRoutine(s());
    H->StartRoutine(r());
    // 12 frames of 1/60 s make 0.2 s, twice the length of either wait.
    E.Frames(12);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
}
