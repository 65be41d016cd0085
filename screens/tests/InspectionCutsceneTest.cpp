// The inspection flight on the main scene's template and cutscene runner: the route arcs over the globe,
// the plane flies toward its target and lands within reach of it, the camera is left alone when the
// flight plays in place, and nothing of the flight stays in the scene after its stop.
#include "screens/cutscenes/InspectionCutscene.h"
#include "conquest/inspections/InspectionVisual.h"
#include "engine/Engine.h"
#include "engine/render/LineRenderer.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraController.h"
#include "framework/cutscenes/CutsceneSystem.h"
#include "screens/tests/ScreensFixture.h"
#include "world/planet/CameraRigLookup.h"

using namespace Tavrin::Gameplay;
using Cutscenes::CutsceneType;
using Cutscenes::InspectionCutscene;

namespace
{
// Holds what a flight needs from the scene: the runner and camera animation from the rig, the
// planet, the template to clone and the pivot on the planet. The helpers start a flight and count
// the objects it leaves in the scene.
struct InspectionFlight : screenstest::MainScene
{
    InspectionFlight()
    {
        auto* rig = E->Find("CameraRig")->GetComponent<CameraSystem::CameraController>();
        Runner = rig->GetEntityComponent<Cutscenes::CutsceneSystem>();
        Camera = rig->GetEntityComponent<CameraSystem::CameraAnimationComponent>();
        PlanetTransform = &Object("Planet").Transform();
        Template = E->FindFirstObjectOfType<InspectionCutscene>(true);
        Pivot = &Object("Planet/" + std::string(Controllers::InspectionVisual::LINE)).Transform();
    }
    // Start and end are points in the planet's own space, and the 30 is the speed in degrees a
    // second. The new flight is taken from the back of the running list; the result is null if
    // nothing runs or the last entry is of another type.
    InspectionCutscene* Fly(glm::vec3 start, glm::vec3 end, CutsceneType type)
    {
        Runner->StartCutscene(Template, type, {}, {start, end, PlanetTransform, Camera, 30.f, Pivot});
        auto running = Runner->Running();
        return running.empty() ? nullptr : dynamic_cast<InspectionCutscene*>(running.back());
    }
    // Planes only: the top panel's copy of the capital globkin is a sphere object too.
    size_t Planes()
    {
        size_t n = 0;
        for (auto* o : E->FindObjectsOfType<SphereObject>(false))
            if (o->Owner().Name() == Template->_spyPlane->Owner().Name()) ++n;
        return n;
    }
    size_t Landings()
    {
        size_t n = 0;
        // A landing effect is an active child of the planet, so one that has been switched off no
        // longer counts.
        for (auto& child : PlanetTransform->Object().Children())
            if (child->Name() == "Landing" && child->ActiveSelf()) ++n;
        return n;
    }

    Cutscenes::CutsceneSystem* Runner = nullptr;
    CameraSystem::CameraAnimationComponent* Camera = nullptr;
    engine::Transform* PlanetTransform = nullptr;
    engine::Transform* Pivot = nullptr;
    InspectionCutscene* Template = nullptr;
};

const glm::vec3 START = glm::normalize(glm::vec3(1, 0.2f, 0));
// About 88 degrees from START: the dot product is 0.04 / 1.04, or 0.038. At 30 degrees a second
// the flight takes about 2.9 s.
const glm::vec3 END = glm::normalize(glm::vec3(0, 0.2f, 1));
} // namespace

TEST_F(InspectionFlight, TheRouteArcsFromTheStartToTheTargetAboveTheGlobe)
{
    ASSERT_NE(Template, nullptr);
    InspectionCutscene* flight = Fly(START, END, CutsceneType::ANIMATION);
    ASSERT_NE(flight, nullptr);
    const auto& points = flight->Route()->Positions();
    ASSERT_GE(points.size(), 19u);
    ASSERT_LE(points.size(), 21u);
    // Lengths are measured from the world origin, so comparing them as heights relies on the
    // planet being centred there.
    const float radius = glm::length(PlanetTransform->TransformPoint(START));
    for (const glm::vec3& p : points)
        EXPECT_GT(glm::length(p), radius) << "the route runs above the surface";
    const glm::vec3 end = PlanetTransform->TransformPoint(END);
    // Normalising removes the height above the globe, so the comparison is about direction alone.
    EXPECT_LT(glm::distance(glm::normalize(points.back()), glm::normalize(end)),
              glm::distance(glm::normalize(points.front()), glm::normalize(end)))
        << "it runs toward the target";
    Runner->StopCurrentCutscene(flight);

    // A target on the start draws no route.
    InspectionCutscene* still = Fly(START, START, CutsceneType::ANIMATION);
    // With start and end the same there is no arc to draw, but the flight itself must still start.
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->Route()->Positions().empty());
    Runner->StopCurrentCutscene(still);
}

TEST_F(InspectionFlight, PlayedInPlaceThePlaneLandsWithoutMovingTheCameraAndLeavesNothingBehind)
{
    // Counted before the flight, so the check at the end compares against whatever planes the
    // scene already had.
    const size_t before = Planes();
    InspectionCutscene* flight = Fly(START, END, CutsceneType::ANIMATION);
    ASSERT_NE(flight, nullptr);
    const glm::vec3 end = PlanetTransform->TransformPoint(END);
    float distance = glm::distance(flight->Plane()->ChildObject->Transform().Position(), end);
    // Tells whether the clone still exists once the raw pointer can no longer be used.
    engine::Ref<engine::GameObject> clone(&flight->Owner());
    // The limit of 60 rounds of six frames makes a flight that never lands fail below instead of
    // hanging the test.
    for (int i = 0; i < 60 && Runner->IsRunning(flight); ++i)
    {
        E.Frames(6);
        EXPECT_FALSE(Camera->Flying()) << "the camera is left alone";
        // The flight may land within these six frames. Its plane must not be read after that, so
        // the loop ends first.
        if (!Runner->IsRunning(flight)) break;
        const float now = glm::distance(flight->Plane()->ChildObject->Transform().Position(), end);
        EXPECT_LT(now, distance) << "the plane turns toward its target";
        distance = now;
    }
    EXPECT_FALSE(Runner->IsRunning(flight)) << "a 90 degree flight at 30 degrees a second lands in about 3 s";
    // The clone and its plane are looked for after one more frame, which gives their removal time
    // to take effect.
    E.Frames(1);
    EXPECT_FALSE(clone) << "the clone is destroyed at its stop";
    EXPECT_EQ(Planes(), before) << "the plane is gone";
    EXPECT_EQ(Landings(), 1u) << "the landing effect plays where it landed";
    E.Seconds(3.5);
    EXPECT_EQ(Landings(), 0u) << "and goes a few seconds later";
}

TEST_F(InspectionFlight, LockingTheCameraItTrailsThePlaneAndLandsWithoutAZoom)
{
    InspectionCutscene* flight = Fly(START, END, CutsceneType::CAMERA_LOCK);
    ASSERT_NE(flight, nullptr);
    const glm::vec3 first = flight->Plane()->ChildObject->Transform().Position();
    E.Frames(1);
    // Unlike the probe cutscene, whose action waits for the camera to arrive, this one has to move
    // in its first frame even with the camera locked.
    EXPECT_NE(flight->Plane()->ChildObject->Transform().Position(), first) << "it flies from the first step";
    EXPECT_TRUE(Camera->Flying()) << "the camera follows";
    for (int i = 0; i < 400 && Runner->IsRunning(flight); ++i)
        E.Frames(1);
    ASSERT_FALSE(Runner->IsRunning(flight));
    auto* rig = E->Find("CameraRig")->GetComponent<CameraSystem::CameraController>();
    // Taken right at the landing and compared two seconds later, so a zoom during the camera's
    // last flight would show up.
    const float landed = Tavrin::Gameplay::Planet::CameraRig::Zoom(rig);
    E.Seconds(2);
    EXPECT_NEAR(Tavrin::Gameplay::Planet::CameraRig::Zoom(rig), landed, 1e-3f)
        << "the last flight to the target keeps the zoom";
}
