// The cutscene runner on the main scene's camera rig, with a probe cutscene that records its calls.
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraController.h"
#include "framework/camera/CameraMovementComponent.h"
#include "framework/cutscenes/CutsceneSystem.h"
#include "screens/results/WinLosePanel.h"
#include "screens/tests/ScreensFixture.h"

#include <nlohmann/json.hpp>

using namespace Tavrin::Gameplay;
using Cutscenes::Cutscene;
using Cutscenes::CutsceneObjects;
using Cutscenes::CutsceneSystem;
using Cutscenes::CutsceneType;

// Counts its starts and stops so that tests can tell the runner's start key from the action
// itself. Its duration and early-end switch come from the JSON that the fixture's Template builds.
class ProbeCutscene : public Cutscene
{
    ENGINE_TYPE(ProbeCutscene, Cutscene)
public:
    void BindFields(engine::FieldReader& r) override
    {
        Super::BindFields(r);
        r.Field("Duration", Duration);
        r.Field("EndAtStart", EndAtStart);
    }
    float Time() const override { return Duration; }
    float TargetZoom() const override { return 0.2f; }
    glm::vec3 InitializeCutscene(const Cutscenes::CutsceneArgs&) override { return {0, 0, 5}; }
    void StartCutscene() override
    {
        ++Starts;
        // Raising the end here calls back into the runner while it is still inside its own start
        // call, the case where the start and stop keys could come out in the wrong order.
        if (EndAtStart) OnCutsceneEnd().Raise(this);
    }
    void StopCutscene() override { ++Stops; }
    void UpdateCutscene(float, CameraSystem::CustomCameraOffset&) override {}
    // The object list holds std::any values, and any_cast matches the stored type exactly. Without
    // the cast to the base pointer a ProbeCutscene* would be stored, and any_cast<Cutscene*> would
    // throw.
    CutsceneObjects GetObjects() override { return {static_cast<Cutscene*>(this)}; }

    float Duration = 1;
    bool EndAtStart = false;
    int Starts = 0;
    int Stops = 0;
};
// The registered name is what the "type" entry in Template's JSON refers to.
ENGINE_REGISTER(ProbeCutscene, "ProbeCutscene")

namespace
{
struct CutsceneRunner : screenstest::MainScene
{
    CutsceneRunner()
    {
        Rig = E->Find("CameraRig")->GetComponent<CameraSystem::CameraController>();
        Runner = Rig->GetEntityComponent<CutsceneSystem>();
        _keys = Runner->OnTransition().Subscribe([this](const std::string& k, auto*) { Keys.push_back(k); });
    }
    // Builds an inactive object to start cutscenes from. Being inactive sets it apart from running
    // clones of the same name, and "Probe" is the prefix of the keys the tests expect.
    ProbeCutscene* Template(float duration, bool endAtStart = false)
    {
        nlohmann::json j = {{"name", "Probe"},
                            {"active", false},
                            {"components",
                             {{{"type", "ProbeCutscene"},
                               {"Name", "Probe"},
                               {"Duration", duration},
                               {"EndAtStart", endAtStart}}}}};
        return E->InstantiateJson(j, nullptr, "probe")->GetComponent<ProbeCutscene>();
    }
    // Returns the running clone, not the template passed in, or null when the runner gives back no
    // objects. The static cast relies on the template being a ProbeCutscene.
    ProbeCutscene* Start(ProbeCutscene* t, CutsceneType type, CutsceneSystem::FinishCallback cb = {})
    {
        auto objects = Runner->StartCutscene(t, type, std::move(cb), {});
        return objects ? static_cast<ProbeCutscene*>(std::any_cast<Cutscene*>(objects->front())) : nullptr;
    }
    CameraSystem::CameraParameterType CameraType()
    {
        return Rig->GetEntityComponent<CameraSystem::CameraMovementComponent>()->Parameters().CameraType();
    }

    CameraSystem::CameraController* Rig = nullptr;
    CutsceneSystem* Runner = nullptr;
    std::vector<std::string> Keys;

private:
    // Declared after Keys on purpose: members are destroyed in reverse order, so the subscription
    // whose callback writes into Keys goes before the vector does.
    engine::ScopedConnection _keys;
};
} // namespace

TEST_F(CutsceneRunner, EachCutsceneKeepsItsOwnFinishCallbackRunOnceAtItsOwnStop)
{
    // Ten seconds keeps the timer out of the way, so the stops counted below come from the
    // explicit calls.
    ProbeCutscene* t = Template(10);
    std::vector<Cutscene*> heard;
    ProbeCutscene* first =
        Start(t, CutsceneType::ANIMATION,
              [&](const CutsceneObjects& o) { heard.push_back(std::any_cast<Cutscene*>(o[0])); });
    ProbeCutscene* second = Start(t, CutsceneType::ANIMATION, nullptr);
    ASSERT_NE(first, second);
    // Stopping the later cutscene first tells separate callbacks from a shared one. A single slot
    // still holding the first callback would fire here, and one overwritten by the null would stay
    // silent at the first cutscene's own stop.
    Runner->StopCurrentCutscene(second);
    EXPECT_TRUE(heard.empty()) << "a null callback belongs to its own cutscene";
    Runner->StopCurrentCutscene(first);
    Runner->StopCurrentCutscene(first);
    EXPECT_EQ(heard, (std::vector<Cutscene*>{first}));
    EXPECT_EQ(first->Stops, 1) << "a second stop of a stopped clone does nothing";
    // One key for each clone: the repeated stop of the first adds no third.
    EXPECT_EQ(std::count(Keys.begin(), Keys.end(), "Probe_stop_animation"), 2);
    E.Frames(1);
    EXPECT_TRUE(Runner->Running().empty());
    EXPECT_EQ(E->Find("Probe")->ActiveSelf(), false) << "only the template is left";
}

TEST_F(CutsceneRunner, ACutsceneEndingInsideItsStartRaisesItsStartKeyFirst)
{
    // With a duration of ten seconds the timer cannot be the source of the stop; it has to come
    // from the event raised inside the start.
    ProbeCutscene* clone = Start(Template(10, true), CutsceneType::ANIMATION);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Keys, (std::vector<std::string>{"Probe_start_animation", "Probe_stop_animation"}));
    EXPECT_FALSE(Runner->IsRunning(clone));
    // Read before another frame runs, while the stopped clone still exists.
    EXPECT_EQ(clone->Stops, 1);
}

TEST_F(CutsceneRunner, ATimerOfZeroStopsAtTheFirstStepAndAMissingTemplateOnlySaysEmpty)
{
    // The missing template gives an empty optional and no exception, and raises the "empty" key
    // that leads the list below.
    EXPECT_FALSE(Runner->StartCutscene(nullptr, CutsceneType::ANIMATION, {}, {}).has_value());
    ProbeCutscene* clone = Start(Template(0), CutsceneType::ANIMATION);
    // A zero duration is used up by the first step whatever its length, so a single update has to
    // bring the stop.
    Runner->Update(1.f / 60, Rig);
    EXPECT_EQ(Keys, (std::vector<std::string>{"empty", "Probe_start_animation", "Probe_stop_animation"}));
    EXPECT_EQ(clone->Stops, 1);
}

TEST_F(CutsceneRunner, ATapDuringTheFlyInStillStartsTheActionAndTheCameraComesBack)
{
    ProbeCutscene* clone = Start(Template(2), CutsceneType::CAMERA_LOCK);
    // Keys of a camera-lock cutscene carry no "_animation" ending. The start key comes when the
    // fly-in begins, before StartCutscene has run.
    EXPECT_EQ(Keys, (std::vector<std::string>{"Probe_start"}));
    EXPECT_EQ(CameraType(), CameraSystem::CameraParameterType::CUTSCENE);
    EXPECT_EQ(clone->Starts, 0) << "the camera is still on its way";
    // What a press on the screen does to the flight.
    Rig->GetEntityComponent<CameraSystem::CameraAnimationComponent>()->StopAll();
    Runner->Update(1.f / 60, Rig);
    EXPECT_EQ(clone->Starts, 1);
    // The engine reference reads as null once the object is destroyed. The raw pointer would
    // dangle after the wait below.
    const engine::Ref<ProbeCutscene> alive(clone);
    // Outlasts the two-second action and leaves about half a second for the camera to return to
    // its classic parameters.
    E.Seconds(2.5);
    EXPECT_EQ(Keys, (std::vector<std::string>{"Probe_start", "Probe_stop"}));
    EXPECT_FALSE(alive.Get()) << "the clone goes at its stop";
    EXPECT_EQ(CameraType(), CameraSystem::CameraParameterType::CLASSIC);
}

TEST_F(CutsceneRunner, TheResultPanelShowsOnePartAndTheLostUnits)
{
    auto* panel = E->FindFirstObjectOfType<Tavrin::UI::WinLosePanel>(true);
    ASSERT_NE(panel, nullptr);
    std::vector<UIUnitData> lost{
        {-2, "<sprite=3>", "infantry"}, {0, "<sprite=4>", "armor"}, {-1, "<sprite=5>", "aviation"}};
    panel->Show(&lost, true);
    EXPECT_TRUE(panel->_winPanel->ActiveSelf());
    EXPECT_FALSE(panel->_losePanel->ActiveSelf());
    // Show alone switches the other part off.
    panel->Show(&lost, false);
    EXPECT_FALSE(panel->_winPanel->ActiveSelf());
    EXPECT_TRUE(panel->_losePanel->ActiveSelf());
    // The unit with a change of 0 is left out, so three entries give two parts, -2 and -1, joined
    // without a separator. The unit names do not appear.
    EXPECT_EQ(panel->_resultTexts[0]->GetText(), "<color=red>-2<sprite=3>-1<sprite=5></color>");
    using Tavrin::UI::WinLosePanel;
    std::vector<UIUnitData> none;
    // A win with an empty list still writes the empty red part and adds a green one. A null list,
    // by contrast, gives no text at all, even for a win.
    EXPECT_EQ(WinLosePanel::ResultText(&none, true), "<color=red></color><color=green>+1<sprite=3></color>");
    EXPECT_EQ(WinLosePanel::ResultText(nullptr, true), "");
    panel->Owner().SetActive(false);
    // ActiveSelf is the part's own flag, so it must really have been switched off. Being hidden
    // along with its parent would not pass.
    EXPECT_FALSE(panel->_losePanel->ActiveSelf()) << "switched off by anything, it hides both parts";
}
