#include "framework/runtime/Launch.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

// A scripted advert layer: ready, or waiting for the consent steps, when the test says so.
class StandInAdvertLayer : public AdvertLayerReadiness
{
    ENGINE_TYPE(StandInAdvertLayer, AdvertLayerReadiness)
public:
    void BindFields(engine::FieldReader& r) override
    {
        Super::BindFields(r);
        r.Field("ReadyNow", ReadyNow);
    }
    bool LayerReady() const override { return ReadyNow; }
    bool LayerWaitingForConsent() const override { return Waiting; }
    void OnLaunchGaveUp() override { GaveUp = true; }
    bool ReadyNow = true;
    bool Waiting = false;
    bool GaveUp = false;
};
ENGINE_REGISTER(StandInAdvertLayer, "StandInAdvertLayer")

namespace
{
struct LaunchFixture : ::testing::Test
{
    engine::testing::TestEngine E{GLOBKINS_TEST_DATA_DIR};
    StandInAdvertLayer* Ads = nullptr;
    StandInDayEventLogger* Days = nullptr;
    void Load()
    {
        E->LoadScene("LaunchStuck");
        Ads = E->FindFirstObjectOfType<StandInAdvertLayer>();
        Days = E->FindFirstObjectOfType<StandInDayEventLogger>();
        // keep both past the scene switch to see what they were told
        E->DontDestroyOnLoad(&Ads->Owner());
        E->DontDestroyOnLoad(&Days->Owner());
    }
};
} // namespace

TEST_F(LaunchFixture, WaitsForTheAdvertLayerThenReportsTheDayAndLoadsTheNextScene)
{
    Load();
    E.Frames(1);
    EXPECT_EQ(E->Screen().SleepTimeout, engine::ScreenState::NEVER_SLEEP);
    EXPECT_FALSE(E->Find("Console")->ActiveSelf());
    E.Seconds(5);
    EXPECT_EQ(E->ActiveScene()->Name(), "LaunchStuck");
    Ads->ReadyNow = true;
    E.Frames(1);
    EXPECT_EQ(Days->Calls, 1);
    EXPECT_EQ(E->ActiveScene()->Name(), "Next");
}

TEST_F(LaunchFixture, GivesUpAfterTheTimeOutWithAWarningAndTellsTheLayer)
{
    engine::LogCapture log;
    Load();
    E.Seconds(29.5);
    EXPECT_EQ(E->ActiveScene()->Name(), "LaunchStuck");
    E.Seconds(1);
    EXPECT_EQ(E->ActiveScene()->Name(), "Next");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not report ready within 30 s"));
    EXPECT_TRUE(Ads->GaveUp);
    EXPECT_EQ(Days->Calls, 1);
}

TEST_F(LaunchFixture, TimeWhileTheConsentStepsAreOpenDoesNotCountTowardsTheTimeOut)
{
    engine::LogCapture log;
    Load();
    Ads->Waiting = true;
    E.Seconds(100);
    EXPECT_EQ(E->ActiveScene()->Name(), "LaunchStuck") << "the terms panel waits as long as the player";
    // A layer that stops answering after its consent steps still gets the full time-out, then the launch goes
    // on.
    Ads->Waiting = false;
    E.Seconds(29.5);
    EXPECT_EQ(E->ActiveScene()->Name(), "LaunchStuck");
    E.Seconds(1);
    EXPECT_EQ(E->ActiveScene()->Name(), "Next");
    EXPECT_TRUE(Ads->GaveUp);
}
