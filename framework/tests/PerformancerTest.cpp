/*
 * Checks the component that measures the frame rate, picks a target rate for the display and
 * scales the render resolution to the time a frame takes. The tests feed it frames of chosen
 * length and read its static readings and its public fields. Scaling goes from the frame timings
 * to a clamped scale, then to the render system, followed by a delay before the next change.
 */
#include "framework/framerate/Performancer.h"
#include "engine/Log.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestEngine.h"
#include "framework/framerate/FPSUnlock.h"

#include <gtest/gtest.h>

#include <cmath>

using Tavrin::Gameplay::Base::Performancer;

namespace
{
struct PerformancerTest : ::testing::Test
{
    engine::testing::TestEngine engine;
    engine::LogCapture log;
    void SetUp() override
    {
        // These are static and outlive each test's engine, so without the reset one test's
        // readings and instance would leak into the next.
        Performancer::instance = nullptr;
        Performancer::FPS = 60;
        Performancer::FrameTime = 16.6;
        Performancer::accum = 0;
        Performancer::timeLeft = 0;
        Performancer::frames = 0;
    }
    Performancer* Make(bool scaling = false)
    {
        auto* p = engine->CreateObject("Performance")->AddComponent<Performancer>();
        // Set after the component has been added but before its first frame, which is early enough
        // for the scaling to see it.
        p->screenScaling = scaling;
        return p;
    }
};

TEST_F(PerformancerTest, TargetFrameRateFollowsTheDisplay)
{
    // 60 is the lowest target: 59.94, 30 and an unknown rate of 0 all give it. Faster displays get
    // a whole number, so 144.5 becomes 144.
    const std::pair<float, int> cases[] = {{120, 120}, {60, 60},      {59.94f, 60},
                                           {0, 60},    {144.5f, 144}, {30, 60}};
    for (auto [rate, target] : cases)
    {
        engine->Screen().RefreshRate = rate;
        engine->TargetFrameRate = -1;
        Performancer* p = Make();
        EXPECT_EQ(engine->TargetFrameRate, target) << rate << " Hz";
        // A living instance would make the next one a surplus copy, so each has to go before the
        // next case.
        engine->DestroyImmediate(&p->Owner());
    }
}

TEST_F(PerformancerTest, FirstFrameSetsFpsAndLaterWindowsAverageTheRate)
{
    Make();
    engine.Frames(1, 0.05f);
    EXPECT_FLOAT_EQ(Performancer::FPS, 20);
    // Frames of 1/16 s and 1/8 s alternating: the window's mean of 16 and 8, not its frames over its time.
    for (int i = 0; i < 5; ++i)
        engine.Frames(1, i % 2 ? 0.125f : 0.0625f);
    EXPECT_FLOAT_EQ(Performancer::FPS, 20); // the window is still open
    engine.Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(Performancer::FPS, 12);
}

TEST_F(PerformancerTest, TimeScaleZeroKeepsTheReadingFinite)
{
    Make();
    // The scaled frame time becomes zero, so a plain division by it would give infinity or NaN.
    // The expected reading is 0.
    engine::Time::SetTimeScale(0);
    engine.Frames(40);
    EXPECT_TRUE(std::isfinite(Performancer::FPS));
    EXPECT_EQ(Performancer::FPS, 0);
}

TEST_F(PerformancerTest, ScaleFollowsFrameTimeWithinLimitsAndWaitsBetweenChanges)
{
    Performancer* p = Make(true);
    auto& rs = engine->System<engine::render::RenderSystem>();
    // The scale is the target frame time over the measured one: 16.6 / 33.2 = 0.5.
    p->cpuFrameTime = 33.2; // no backend: no timings arrive, so these stay
    engine.Frames(1);
    EXPECT_FLOAT_EQ(p->widthScale, 0.6f); // 0.5 clamped to the minimum
    EXPECT_FLOAT_EQ(rs.WidthScale(), 0.6f);
    EXPECT_FLOAT_EQ(p->delay, 0.25f);

    p->cpuFrameTime = 8; // 2.075, clamped to 1, but only once the delay has run out
    // 14 frames at 60 a second take about 0.23 s, just short of the 0.25 s delay, and three more
    // pass it. The wait after scaling up is longer, 0.75 s.
    engine.Frames(14);
    EXPECT_FLOAT_EQ(p->widthScale, 0.6f);
    engine.Frames(3);
    EXPECT_FLOAT_EQ(p->widthScale, 1.0f);
    EXPECT_FLOAT_EQ(p->heightScale, 1.0f);
    EXPECT_FLOAT_EQ(p->delay, 0.75f);
    EXPECT_FLOAT_EQ(rs.HeightScale(), 1.0f);
}

TEST_F(PerformancerTest, MissingTimingsAreLoggedPerCaptureFromTheThirdCall)
{
    Make(true);
    engine.Frames(4);
    EXPECT_FALSE(log.Contains("Skipping frame 2,"));
    EXPECT_TRUE(log.Contains("Skipping frame 3, didn't get enough frame timings."));
    EXPECT_TRUE(log.Contains("Skipping frame 4, didn't get enough frame timings."));
}

TEST_F(PerformancerTest, BackendTimingsAreUsedAndNothingIsSkipped)
{
    engine::render::HeadlessRenderer headless(*engine);
    headless.FakeGpuMilliseconds = 3;
    Performancer* p = Make(true);
    engine.Frames(10);
    EXPECT_EQ(log.Count("Skipping frame"), 0);
    // The CPU time is the length of a 60 Hz frame in milliseconds, and the GPU time is the faked
    // value.
    EXPECT_NEAR(p->cpuFrameTime, 1000.0 / 60.0, 1e-3);
    EXPECT_DOUBLE_EQ(p->gpuFrameTime, 3);
}

TEST_F(PerformancerTest, ALaterCopyDestroysItselfAndTheFirstIsKept)
{
    Performancer* first = Make();
    // A Ref reads as empty once its object is destroyed, which a raw pointer could not show. The
    // copy removes itself by the end of the next frame and never takes over the instance.
    engine::Ref<engine::GameObject> second = engine->CreateObject("Second");
    second->AddComponent<Performancer>();
    EXPECT_EQ(Performancer::instance, first);
    engine.Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Performancer::instance, first);
    engine->DestroyImmediate(&first->Owner());
    EXPECT_EQ(Performancer::instance, nullptr);
}

TEST(FPSUnlockTest, AsksForSixtyWhenItStarts)
{
    engine::testing::TestEngine engine;
    // Starts from a different value, so that the 60 can only come from the component.
    engine->TargetFrameRate = 30;
    engine->CreateObject("Unlock")->AddComponent<FPSUnlock>();
    engine.Frames(1);
    EXPECT_EQ(engine->TargetFrameRate, 60);
}
} // namespace
