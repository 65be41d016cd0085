/*
 * Runs two ways of leaving a scene against real scene data: the launch, which waits for an advert
 * layer, and the timed scene switcher. The launch goes on when the layer reports ready or when 30
 * s have been counted, and in both cases it reports the day once and loads the next scene. The
 * scripted layer's flags steer that wait from the test. The switcher first raises its event, with
 * the calls wired in the scene, and then changes scene at once or a frame later.
 */
#include "framework/runtime/Launch.h"
#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/LogConsole.h"
#include "engine/testing/TestEngine.h"
#include "framework/tests/StandIns.h"

#include <gtest/gtest.h>

// A scripted advert layer: ready, or waiting for the consent steps, when the test says so.
class StandInAdvertLayer : public AdvertLayerReadiness
{
    ENGINE_TYPE(StandInAdvertLayer, AdvertLayerReadiness)
public:
    void BindFields(engine::FieldReader& r) override
    {
        Super::BindFields(r);
        // ReadyNow is true by default, so scene data has to set it to false for the launch to be
        // held up.
        r.Field("ReadyNow", ReadyNow);
    }
    bool LayerReady() const override { return ReadyNow; }
    bool LayerWaitingForConsent() const override { return Waiting; }
    void OnLaunchGaveUp() override { GaveUp = true; }
    bool ReadyNow = true;
    bool Waiting = false;
    bool GaveUp = false;
};
// Scene files name components by this string, so it has to match what the scene data holds.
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
    // Well below the 30 s limit, so the ready flag alone causes the switch that follows.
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
    // The two steps lie on either side of the limit: still waiting at 29.5 s, gone by 30.5 s.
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
    // More than three times the limit, yet none of it counts while the layer waits for consent.
    // The count starts from nothing afterwards, which is why 29.5 s more still does not end the
    // launch.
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

namespace
{
using Tavrin::Gameplay::Utils::SceneSwitcher;

// A plain struct and not a fixture, because one test needs a fresh engine for each value of async.
struct Switch
{
    engine::testing::TestEngine E{GLOBKINS_TEST_DATA_DIR};
    engine::GameObject* Flag = nullptr;
    engine::LogConsole* Lamp = nullptr;
    int Raised = 0;
    engine::ScopedConnection Sub;
    explicit Switch(bool async)
    {
        E->SetBuildScenes({"Switcher", "Next"});
        E->LoadScene("Switcher");
        auto* switcher = E->FindFirstObjectOfType<SceneSwitcher>();
        // Set after the scene is loaded but before its first frame, so it replaces whatever the
        // scene data gave.
        switcher->async = async;
        Sub = switcher->onChange.Subscribe([this] { Raised++; });
        Flag = E->Find("Flag");
        Lamp = E->FindFirstObjectOfType<engine::LogConsole>();
        // Without async the scene is already replaced when the raising frame ends. The objects
        // changed by the wired calls must survive that to be checked.
        E->DontDestroyOnLoad(Flag);
        E->DontDestroyOnLoad(&Lamp->Owner());
    }
    // Frames until onChange is raised, that frame included.
    void UntilRaised()
    {
        // The cap of 120 frames turns an event that never comes into a failure instead of an
        // endless loop. The check for exactly 1 also catches a second raise in the same frame.
        for (int i = 0; i < 120 && Raised == 0; ++i)
            E.Frames(1);
        ASSERT_EQ(Raised, 1);
    }
};
} // namespace

TEST(SceneSwitcherTest, RaisesItsSceneWiredCallsThenSwitchesAtOnceOrAFrameLaterWhenAsync)
{
    for (bool async : {false, true})
    {
        Switch s(async);
        s.E.Seconds(0.4);
        EXPECT_EQ(s.Raised, 0) << async;
        EXPECT_TRUE(s.Flag->ActiveSelf());
        s.UntilRaised();
        EXPECT_FALSE(s.Flag->ActiveSelf()) << async; // the calls the scene wired
        EXPECT_FALSE(s.Lamp->Enabled()) << async;
        if (async)
        {
            // the current scene runs one more frame while the next one is read
            EXPECT_EQ(s.E->ActiveScene()->Name(), "Switcher");
            s.E.Frames(1);
        }
        EXPECT_EQ(s.E->ActiveScene()->Name(), "Next") << async;
    }
}

TEST(SceneSwitcherTest, ABadWiringIsRefusedWhenTheSceneLoads)
{
    engine::testing::TestEngine e{GLOBKINS_TEST_DATA_DIR};
    // In turn: an unknown call, a call without its argument, an unknown component type, and a call
    // that this component does not offer to scene data.
    for (const char* call : {R"({"call": "Explode"})", R"({"call": "SetActive"})",
                             R"({"component": "No.Such.Type", "call": "SetEnabled", "argument": true})",
                             R"({"component": "engine.LogConsole", "call": "Toggle"})"})
    {
        nlohmann::json object = {
            {"name", "S"},
            {"components",
             {{{"type", "Tavrin.Gameplay.Utils.SceneSwitcher"},
               {"onChange", {{"calls", nlohmann::json::array({nlohmann::json::parse(call)})}}}}}}};
        try
        {
            e->InstantiateJson(object, nullptr, "bad.scene");
            ADD_FAILURE() << call;
        }
        catch (const engine::AssetError& error)
        {
            // The error has to name the source passed to InstantiateJson, so that a bad wiring can
            // be traced to its scene.
            EXPECT_NE(std::string(error.what()).find("bad.scene"), std::string::npos) << error.what();
        }
    }
}
