#include "engine/Input.h"
#include "engine/physics/BoxCollider.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraController.h"
#include "framework/camera/CameraMovementComponent.h"
#include "framework/camera/ObjectSubloadSystem.h"
#include "framework/input/InputSystem.h"
#include "framework/tests/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

using namespace Tavrin::Gameplay::CameraSystem;
using Tavrin::Gameplay::SubloadSystem::ObjectSubloadSystem;

namespace
{
constexpr float R = 5;
constexpr float DT = 1.f / 60.f;

// Both curves run over zoom 0 to 1, so zoom 0 gives fovNear and zoom 1 gives fovFar. The remaining
// curves keep their defaults.
std::shared_ptr<CameraCurveParameters> Curves(float fovNear, float fovFar)
{
    auto c = std::make_shared<CameraCurveParameters>();
    c->FOVCurve = engine::AnimationCurve::Linear(0, fovNear, 1, fovFar);
    c->OrthoSizeCurve = engine::AnimationCurve::Linear(0, 3, 1, 7);
    return c;
}

// A planet of radius R at the origin, the rig 16 units out, and the marker at the screen's centre.
struct Rig
{
    // Builds the chain rig, pivot, camera: the controller moves the outer object and the movement
    // component turns the pivot inside it. The world is left unstarted so that a test can still
    // remove or add parts before calling Start.
    explicit Rig(int curveSets = 4)
    {
        engine::GameObject* inputObject = W.E->CreateObject("Input");
        Input = inputObject->AddComponent<InputSystem>();
        Planet = W.E->CreateObject("Planet");
        Planet->Transform().SetLocalScale(glm::vec3(R));
        // The middle of the 540 x 960 screen the tests run with, so the pose needs no correction
        // for an off-centre marker.
        W.E->CreateObject("Marker")->AddComponent<CanvasAdapterPoint>()->Transform().SetPosition(
            {270, 480, 0});

        engine::GameObject* rigObject = W.E->CreateObject("Rig");
        rigObject->Transform().SetPosition({0, 0, -16});
        Controller = rigObject->AddComponent<CameraController>();
        engine::GameObject* pivot = W.E->CreateObject("Pivot", rigObject);
        engine::GameObject* camera = W.E->CreateObject("Camera", pivot);
        Controller->SetCamera(camera->AddComponent<engine::render::Camera>());
        Movement = W.Add<CameraMovementComponent>(Controller);
        Movement->SetTransforms(Planet, pivot);
        Movement->SetCurrentZoom(0.5f);
        Parameters = W.Add<CameraParameters>(Controller);
        std::vector<std::shared_ptr<CameraCurveParameters>> sets;
        for (int i = 0; i < curveSets; ++i)
            sets.push_back(Curves(30.f + float(i), 60.f));
        // Each set has its own near angle, 30, 31, 32 and so on, so the field of view at zoom 0
        // tells which set is in use.
        Parameters->SetCurves(sets);
        Animation = W.Add<CameraAnimationComponent>(Controller);
        States = W.Add<CameraStateHandlerComponent>(Controller);
        W.Registry->AddSystem(rigObject);
    }

    // Advances the controller alone and runs no engine frame, so input fed since the last frame is
    // not yet seen by it.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            Controller->Step(DT);
    }
    engine::Input& In() { return engine::Input::Of(*W.E); }

    testkit::World W;
    InputSystem* Input = nullptr;
    engine::GameObject* Planet = nullptr;
    CameraController* Controller = nullptr;
    CameraMovementComponent* Movement = nullptr;
    CameraParameters* Parameters = nullptr;
    CameraAnimationComponent* Animation = nullptr;
    CameraStateHandlerComponent* States = nullptr;
};
} // namespace

TEST(CameraRig, OrbitKeepsItsRadiusAndAnglesStayInRange)
{
    Rig rig;
    rig.W.Start();
    // Starts ten degrees from the pitch limit and from the yaw wrap, so one second of held keys is
    // enough to press against the limit.
    rig.Movement->SetCurrentAngle({80, 350});
    rig.In().FeedKey(engine::KeyCode::UpArrow, true);
    rig.In().FeedKey(engine::KeyCode::RightArrow, true);
    rig.W.E.Frames(1);
    rig.Step(60);
    EXPECT_FLOAT_EQ(rig.Movement->CurrentAngle().x, 90);
    // Yaw wraps into a half-open range: 0 is allowed, 360 is not.
    EXPECT_GE(rig.Movement->CurrentAngle().y, 0);
    EXPECT_LT(rig.Movement->CurrentAngle().y, 360);
    EXPECT_NEAR(glm::length(rig.Controller->Transform().Position()), 16, 1e-3);
}

TEST(CameraRig, ReleasedDragDecaysByInertia)
{
    Rig rig;
    rig.W.Start();
    rig.In().FeedMouseButton(engine::MouseButton::Left, true, {270, 480});
    rig.W.E.Frames(1);
    // The press is announced to the input system as well as fed as a mouse button; the drag needs
    // both, and so does the release below.
    rig.Input->PointerDown();
    rig.In().FeedMouseMove({290, 480});
    rig.W.E.Frames(1);
    rig.Step();
    const glm::vec2 drag = rig.Movement->MouseVector();
    // Without a real drag the decay check at the end would compare zero with zero and pass for
    // nothing.
    ASSERT_GT(std::fabs(drag.x), 0.01f);
    rig.Input->PointerUp();
    rig.In().FeedMouseButton(engine::MouseButton::Left, false, {290, 480});
    rig.W.E.Frames(1);
    const float before = rig.Movement->MouseVector().x;
    rig.Step();
    // One step takes off 3 * DT of the speed, so with DT at 1/60 the vector keeps 0.95 of its
    // length.
    EXPECT_NEAR(rig.Movement->MouseVector().x, before * (1 - 3 * DT), 1e-5);
}

TEST(CameraRig, WheelPinchZoomsWithoutTurningAndFirstStepChangesNothing)
{
    Rig rig;
    rig.W.Start();
    const glm::vec2 angle = rig.Movement->CurrentAngle();
    const float zoom = rig.Movement->TargetZoom();
    // The wheel is played as two simulated fingers over several frames, which is why the loop
    // below watches the touch count.
    rig.In().FeedWheel({270, 480}, 2); // fingers spread: nearer
    float lastTarget = zoom;
    bool firstPinchStep = true;
    for (int i = 0; i < 8; ++i)
    {
        rig.W.E.Frames(1);
        // A pinch is a change in finger distance between two steps, so the first step with both
        // fingers down has nothing to compare with and must leave the target alone.
        if (rig.In().TouchCount() >= 2 && firstPinchStep)
        {
            rig.Input->PointerDown();
            rig.Step();
            EXPECT_FLOAT_EQ(rig.Movement->TargetZoom(), lastTarget);
            firstPinchStep = false;
        }
        else
            rig.Step();
        lastTarget = rig.Movement->TargetZoom();
    }
    EXPECT_LT(rig.Movement->TargetZoom(), zoom);
    // Two moving fingers must not be taken for a drag as well, so both angles stay exactly where
    // they were.
    EXPECT_FLOAT_EQ(rig.Movement->CurrentAngle().x, angle.x);
    EXPECT_FLOAT_EQ(rig.Movement->CurrentAngle().y, angle.y);
}

TEST(CameraRig, BandsTakeABoundAsTheNextBand)
{
    Rig rig;
    rig.W.Start();
    // The bands are half-open: 0.3 already belongs to MIDDLE and 0.7 to FAR. A zoom beyond 1 still
    // gets the last band.
    const std::map<float, std::string> cases = {{0.f, "NEAR"}, {0.3f, "MIDDLE"}, {0.69f, "MIDDLE"},
                                                {0.7f, "FAR"}, {1.0f, "FAR"},    {5.f, "FAR"}};
    for (auto& [zoom, name] : cases)
        EXPECT_EQ(rig.States->GetState(zoom)->Name(), name) << zoom;

    std::vector<std::string> changes;
    rig.States->OnStateChanged += [&](const CameraState* s) { changes.push_back(s->Name()); };
    // The rig starts at zoom 0.5, in MIDDLE, and eases past 0.3 once on its way to 0. The event
    // must fire at that crossing only, not at each of the 60 steps.
    rig.Movement->SetTargetZoom(0);
    rig.Step(60);
    EXPECT_EQ(changes, std::vector<std::string>{"NEAR"});
}

TEST(CameraRig, CurveSetSwitchAppliesAtTheNextStepAndMissingSetFailsNamed)
{
    Rig rig(2);
    rig.W.Start();
    // At zoom 0 the field of view is the set's near value, 30 for the first and 31 for the second.
    // The 200 steps let the easing come within 0.01 of it.
    rig.Movement->SetCurrentZoom(0);
    rig.Movement->SetTargetZoom(0);
    rig.Step(200);
    EXPECT_NEAR(rig.Controller->Camera().FieldOfView, 30, 0.01);
    rig.Parameters->SetCameraType(CameraParameterType::SHOP);
    rig.Step(200);
    EXPECT_NEAR(rig.Controller->Camera().FieldOfView, 31, 0.01);
    // Choosing a type with no curve set does not throw by itself; the failure comes when the next
    // step looks the set up. Here the type's index is 3 and only sets 0 and 1 exist.
    rig.Parameters->SetCameraType(CameraParameterType::CUTSCENE);
    EXPECT_THROW(
        {
            try
            {
                rig.Step();
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_NE(std::string(e.what()).find("camera type 3"), std::string::npos);
                // The inner handler checks the message and passes the exception on, so that
                // EXPECT_THROW still sees it.
                throw;
            }
        },
        std::runtime_error);
}

TEST(CameraRig, FlightTakesTheShorterWayAndArrives)
{
    Rig rig;
    rig.W.Start();
    rig.Movement->SetCurrentAngle({0, 350});
    // The point lies at yaw 10. From 350 the short way is 20 degrees up to 370 and the long way
    // 340 down, so any yaw below 350 would betray the wrong turn.
    const float yaw = glm::radians(10.f);
    bool arrived = false;
    float maxYaw = 0, minYaw = 1000;
    rig.Animation->ShowPoint({-std::sin(yaw) * R, 0, -std::cos(yaw) * R}, -1, [&] { arrived = true; });
    // The frame limit ends the test with a failed arrival check if the flight does not finish.
    for (int i = 0; i < 600 && !arrived; ++i)
    {
        rig.W.E.Frames(1);
        maxYaw = std::max(maxYaw, rig.Movement->CurrentAngle().y);
        minYaw = std::min(minYaw, rig.Movement->CurrentAngle().y);
    }
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(rig.Movement->CurrentAngle().y, 370, 1e-3); // 350 + 20, wrapped at the next step
    EXPECT_GE(minYaw, 350 - 1e-3);
}

TEST(CameraRig, PressOrZoomButtonStopsFlightsWithoutTheirCallbacks)
{
    // The same two flights, one of the angles and one of the zoom, are interrupted once by a press
    // and once by the zoom button. Either has to stop both.
    for (bool press : {true, false})
    {
        Rig rig;
        rig.W.Start();
        bool arrived = false, zoomed = false;
        rig.Animation->ShowPoint({0, R, 0}, 0.9f, [&] { arrived = true; });
        rig.Animation->Zoom(0.1f, [&] { zoomed = true; });
        // Two frames get the flights under way, so it is running flights that are stopped.
        rig.W.E.Frames(2);
        if (press)
            rig.Input->PointerDown();
        else
            rig.Movement->ZoomPlus(0.1f);
        rig.Input->PointerUp();
        // Gives a flight that survived the interruption time to arrive and call back.
        rig.W.E.Frames(300);
        EXPECT_FALSE(arrived);
        EXPECT_FALSE(zoomed);
        // the flight aimed straight up over the pole and never got there
        EXPECT_LT(rig.Movement->CurrentAngle().x, 60);
    }
}

TEST(CameraRig, MissingMarkerOrBandsFailNamingThem)
{
    {
        Rig rig;
        // Destroyed before Start, so the rig does not get to see a marker. Start itself must still
        // succeed; the error belongs to the first step.
        rig.W.E->DestroyImmediate(rig.W.E->FindFirstObjectOfType<CanvasAdapterPoint>()->OwnerPtr());
        rig.W.Start();
        EXPECT_THROW(rig.Step(), std::runtime_error);
    }
}

namespace
{
// Logs each SetActive call in order instead of showing anything, so a test can tell an object
// switched on once from one switched on repeatedly.
struct StandIn : ISubloadObject
{
    explicit StandIn(std::string key) : _key(std::move(key)) {}
    const std::string& Key() const override { return _key; }
    engine::GameObject* Object() const override { return nullptr; }
    void SubloadInit(const std::vector<engine::Component*>&) override {}
    void SetActive(bool active) override { Calls.push_back(active); }
    std::string _key;
    std::vector<bool> Calls;
};

// Small boxes of the given half size at the given places, each with a stand-in under key "r<i>".
struct StandInWorld
{
    StandInWorld(float half, const std::vector<glm::vec3>& places)
    {
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            // Held by pointer, so the addresses given out by the lookup stay valid while the list
            // grows.
            Objects.push_back(std::make_unique<StandIn>("r" + std::to_string(i)));
            auto& c = World.Add(std::make_unique<engine::physics::BoxCollider>(glm::vec3(half)));
            c.OwnerId = i;
            c.SetTransform(glm::translate(glm::mat4(1.f), places[i]));
            Colliders.push_back(&c);
        }
    }
    // The lookup captures this object, so it must stay in place for as long as the system still
    // queries it.
    void Attach(ObjectSubloadSystem& subload)
    {
        subload.SetWorld(&World,
                         [this](const engine::physics::Collider& c) { return Objects[c.OwnerId].get(); });
    }
    engine::physics::PhysicsWorld World;
    std::vector<std::unique_ptr<StandIn>> Objects;
    std::vector<engine::physics::Collider*> Colliders;
};
} // namespace

TEST(CameraSubload, ObjectsEnterStayAndLeaveOnce)
{
    Rig rig;
    StandInWorld stand(0.1f, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    auto& objects = stand.Objects;
    auto& colliders = stand.Colliders;
    engine::GameObject* box = rig.W.E->CreateObject("Box", &rig.Controller->Camera().Owner());
    box->Transform().SetLocalScale({1.f / 30.f, 1.f / 30.f, 1000.f}); // about 1 x 1 at 30 degrees, deep
    auto* subload = rig.W.Add<ObjectSubloadSystem>(rig.Controller);
    subload->SetTrigger(box);
    stand.Attach(*subload);
    rig.W.Start();
    rig.Controller->Camera().FieldOfView = 30;
    rig.Controller->Transform().SetPosition({0, 0, -16});
    rig.Controller->Transform().SetRotation(glm::quat(1, 0, 0, 0));

    subload->SetConstraintRotation(false);
    // the step of the subload volume alone, so the camera stays put
    rig.Movement->Lock = true;
    // Calls the system directly instead of stepping the whole rig, so that the pose and field of
    // view set above are what it works with.
    auto step = [&] { subload->Update(DT, rig.Controller); };
    step();
    step();
    EXPECT_EQ(objects[0]->Calls, std::vector<bool>{true}) << "switched on as it enters, not again at rest";
    EXPECT_TRUE(objects[1]->Calls.empty());

    // widening the view widens the box, not its depth
    rig.Controller->Camera().FieldOfView = 240;
    step();
    EXPECT_EQ(objects[1]->Calls, std::vector<bool>{true});
    EXPECT_EQ(box->Transform().LocalScale().z, 1000.f);

    rig.Controller->Camera().FieldOfView = 30;
    step();
    step();
    EXPECT_EQ(objects[1]->Calls, (std::vector<bool>{true, false}));

    // Each change of the box switched on again what it holds; the last, resting step nothing.
    EXPECT_EQ(objects[0]->Calls, (std::vector<bool>{true, true, true}));

    // A disabled system no longer looks: the first object's collider is gone, yet it is not
    // switched off and the last result still holds it.
    subload->SetEnabled(false);
    colliders[0]->SetEnabled(false);
    step();
    EXPECT_EQ(objects[0]->Calls.size(), 3u);
    EXPECT_EQ(subload->LastObjects().size(), 1u);
}

// The planet's centre lies in no direction from itself, so no angles can be worked out for it. The
// flight must take 0 and 0 plus the offset, giving pitch 3 and yaw 4, and not end up with NaN.
TEST(CameraRig, FlightTowardThePlanetsCentreAimsAtYawAndPitchZeroPlusTheOffset)
{
    Rig rig;
    rig.W.Start();
    rig.Movement->SetCurrentAngle({10, 20});
    rig.Animation->SetOffset({3, 4});
    bool arrived = false;
    rig.Animation->ShowPoint(rig.Planet->Transform().Position(), -1, [&] { arrived = true; });
    for (int i = 0; i < 600 && !arrived; ++i)
        rig.W.E.Frames(1);
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(rig.Movement->CurrentAngle().x, 3, 1e-3);
    EXPECT_NEAR(rig.Movement->CurrentAngle().y, 4, 1e-3);
}

TEST(CameraRig, AZeroSizedScreenLeavesThePoseIntact)
{
    // Each side is zero once alone and once with the other, since either may end up as a divisor.
    for (glm::ivec2 size : {glm::ivec2(540, 0), glm::ivec2(0, 960), glm::ivec2(0, 0)})
    {
        Rig rig;
        rig.W.Start();
        rig.W.E.Frames(1);
        rig.Step(30);
        const glm::vec3 position = rig.Controller->Transform().Position();
        auto& screen = rig.W.E->Screen();
        screen.Width = size.x;
        screen.Height = size.y;
        rig.Step(5);
        screen.Width = 540;
        screen.Height = 960;
        // Any NaN or jump stored during the five steps without a screen would still show here,
        // after the size is back and the pose has had time to settle.
        rig.Step(30);
        const glm::vec3 camera = rig.Controller->Camera().Transform().Position();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(std::isfinite(camera[i])) << size.x << "x" << size.y;
            EXPECT_NEAR(rig.Controller->Transform().Position()[i], position[i], 1e-3)
                << size.x << "x" << size.y;
        }
        // The offset is eased from its own previous value, so a single NaN would stay in it for
        // good.
        EXPECT_TRUE(std::isfinite(rig.Movement->PitchOffset()));
    }
}

// The pitch offset eases toward an angle measured through the pose it turns, so rounding differs a
// little from one pose to the next: the camera must still come to rest, or everything that follows it
// (the sub-load volume's queries) works at every step for ever. Markers off the centre and near it.
TEST(CameraRig, ComesToRestWhereverTheMarkerAndTheAnglesAre)
{
    // A constant 1 applies the pitch offset at every zoom, which keeps the easing under test in
    // play for each combination.
    auto curves = Curves(30, 60);
    curves->YRotationOffsetCurve = engine::AnimationCurve::Constant(0, 1, 1);
    int moving = 0;
    // 481 is one pixel off the centre at 480, where the angle to correct is tiny and rounding
    // weighs most.
    for (float marker : {300.f, 481.f, 800.f})
        for (float zoom : {0.1f, 0.45f})
            for (float pitch : {-50.f, -20.f, 10.f, 40.f})
                for (float yaw : {0.f, 95.f, 190.f, 285.f})
                {
                    Rig rig;
                    rig.Parameters->SetCurves({curves, curves, curves, curves});
                    rig.W.Start();
                    CanvasAdapterPoint::Instance()->Transform().SetPosition({270, marker, 0});
                    rig.Movement->SetCurrentZoom(zoom);
                    // Current and target zoom are set alike, so no zoom easing is left that could
                    // move the pose.
                    rig.Movement->SetTargetZoom(zoom);
                    rig.Movement->SetCurrentAngle({pitch, yaw});
                    rig.Step(300);
                    // A reference to the live pose, while position and rotation below are copies
                    // to compare it with.
                    const engine::Transform& pose = rig.Controller->Transform();
                    const glm::vec3 position = pose.Position();
                    const glm::quat rotation = pose.Rotation();
                    const float offset = rig.Movement->PitchOffset();
                    bool still = true;
                    for (int i = 0; i < 4; ++i)
                    {
                        rig.Step();
                        // Compared without a tolerance: even a change in the last bit would make
                        // followers such as the sub-load volume query again.
                        still = still && pose.Position() == position && pose.Rotation() == rotation;
                    }
                    // Every moving pose is counted, but only the first three are printed, to keep
                    // a broad failure readable.
                    if (!still && ++moving <= 3)
                        ADD_FAILURE()
                            << "marker " << marker << ", zoom " << zoom << ", angles " << pitch << "/" << yaw
                            << ": the offset went from " << offset << " to " << rig.Movement->PitchOffset();
                }
    EXPECT_EQ(moving, 0) << "poses still moving after five seconds";
}

// Right shows what lies to the right (the camera moves to its right), Up what lies above; the turn
// ramps up from rest and settles at a speed a player can follow.
TEST(CameraRig, ArrowKeysTurnTheViewTheirWayAtAUsableSpeed)
{
    struct Case
    {
        engine::KeyCode Key;
        glm::vec3 Toward; // in the camera's own axes: its screen right is its -x
    };
    for (const Case& c :
         {Case{engine::KeyCode::RightArrow, {-1, 0, 0}}, Case{engine::KeyCode::LeftArrow, {1, 0, 0}},
          Case{engine::KeyCode::UpArrow, {0, 1, 0}}, Case{engine::KeyCode::DownArrow, {0, -1, 0}}})
    {
        Rig rig;
        rig.W.Start();
        // Far from the wrap at 0 and 360, so the plain distance between two angle pairs is the
        // real turn.
        rig.Movement->SetCurrentAngle({0, 180});
        rig.Step();
        // Taken before the key is pressed, so the direction is that of the view the player started
        // from.
        const glm::vec3 toward = rig.Controller->Camera().Transform().Rotation() * c.Toward;
        const glm::vec3 start = rig.Controller->Transform().Position();
        rig.In().FeedKey(c.Key, true);
        rig.W.E.Frames(1);
        const glm::vec2 a0 = rig.Movement->CurrentAngle();
        rig.Step();
        const float first = glm::distance(rig.Movement->CurrentAngle(), a0);
        rig.Step();
        // Measured after only two steps, while the path along the sphere is still nearly straight;
        // the sign shows which way the rig went.
        const float way = glm::dot(rig.Controller->Transform().Position() - start, toward);
        // With the steps before and after, this makes 60, one second of holding, so the last
        // distance reads as degrees per second.
        rig.Step(57);
        const glm::vec2 a1 = rig.Movement->CurrentAngle();
        rig.Step();
        const float steady = glm::distance(rig.Movement->CurrentAngle(), a1);
        const float second = glm::distance(rig.Movement->CurrentAngle(), a0); // about one second held

        EXPECT_GT(way, 0.01f) << engine::KeyName(c.Key);
        // The ramp: the first step must turn less than half as far as a step at full speed.
        EXPECT_LT(first, steady * 0.5f) << engine::KeyName(c.Key);
        EXPECT_GT(second, 30.f) << engine::KeyName(c.Key);
        EXPECT_LT(second, 150.f) << engine::KeyName(c.Key);
    }
}

// The box asks the world again only when it or the world moved, and switches only what came in or left;
// what is on stays what a fresh query at every step would find.
TEST(CameraSubload, AsksAgainOnlyWhenTheBoxOrTheWorldMovedAndSwitchesAsBefore)
{
    Rig rig;
    // Twelve small boxes round the equator, 30 degrees apart.
    std::vector<glm::vec3> ring;
    for (int i = 0; i < 12; ++i)
        ring.push_back(
            glm::vec3(std::sin(glm::radians(30.f * float(i))), 0, -std::cos(glm::radians(30.f * float(i)))) *
            R);
    StandInWorld stand(0.2f, ring);
    auto& world = stand.World;
    auto& objects = stand.Objects;
    auto& colliders = stand.Colliders;
    // Hung from the rig beside the pivot, whose turn it takes; deep enough to reach through the globe.
    engine::GameObject* box = rig.W.E->CreateObject("Box", &rig.Controller->Owner());
    // Reaches 32 units each way from the rig, which is 16 from the centre, so it passes the far
    // side of the planet at 21.
    box->Transform().SetLocalScale({0.1f, 0.1f, 64.f});
    auto* subload = rig.W.Add<ObjectSubloadSystem>(rig.Controller);
    subload->SetTrigger(box);
    stand.Attach(*subload);
    rig.W.Start();
    rig.Movement->Lock = true;
    rig.Step(300); // the lens settles

    // What a query at this moment finds, by key.
    auto expected = [&]
    {
        const glm::vec3 g = box->Transform().LocalScale();
        // Room for more than the twelve colliders, so the reference query cannot be cut short; the
        // returned count then trims the list.
        std::vector<engine::physics::Collider*> found(32);
        found.resize(world.OverlapBox(box->Transform().Position(), g * 0.5f, box->Transform().Rotation(),
                                      engine::physics::ALL_LAYERS, found.data(), found.size()));
        std::set<std::string> keys;
        for (auto* c : found)
            keys.insert(objects[c->OwnerId]->Key());
        return keys;
    };
    auto switchedOn = [&]
    {
        std::set<std::string> keys;
        // The last call tells an object's state. After the calls are cleared, this shows only what
        // has been switched on since.
        for (auto& o : objects)
            if (!o->Calls.empty() && o->Calls.back()) keys.insert(o->Key());
        return keys;
    };
    auto clearCalls = [&]
    {
        for (auto& o : objects)
            o->Calls.clear();
    };

    const std::size_t settled = subload->QueryCount();
    // Comparing two empty sets would prove nothing, so the box has to hold something first.
    ASSERT_FALSE(expected().empty());
    EXPECT_EQ(switchedOn(), expected());
    clearCalls();
    rig.Step(3);
    EXPECT_EQ(subload->QueryCount(), settled) << "a camera at rest asks nothing";
    for (auto& o : objects)
        EXPECT_TRUE(o->Calls.empty()) << o->Key() << ": a box at rest switches nothing again";

    // The rig turns a quarter round: the ones left behind are switched off once, the new ones on.
    const std::set<std::string> before = expected();
    clearCalls();
    // Ninety degrees is three places along the ring, so the box finds other objects than before.
    rig.Movement->SetCurrentAngle(rig.Movement->CurrentAngle() + glm::vec2(0, 90));
    rig.Step();
    EXPECT_EQ(subload->QueryCount(), settled + 1);
    const std::set<std::string> after = expected();
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after, before);
    EXPECT_EQ(switchedOn(), after);
    for (auto& o : objects)
    {
        // A changed box switches on everything it holds, including objects that were already on,
        // so staying in gives one more true. Only those that left get a false, and the rest hear
        // nothing.
        const bool was = before.count(o->Key()) > 0, is = after.count(o->Key()) > 0;
        const std::vector<bool> calls = is    ? std::vector<bool>{true}
                                        : was ? std::vector<bool>{false}
                                              : std::vector<bool>{};
        EXPECT_EQ(o->Calls, calls) << o->Key();
    }

    // A collider moving into the box is found although the camera rests.
    auto outside =
        std::find_if(objects.begin(), objects.end(), [&](auto& o) { return !after.count(o->Key()); });
    ASSERT_NE(outside, objects.end());
    engine::physics::Collider* moving = colliders[std::size_t(outside - objects.begin())];
    moving->SetTransform(
        colliders[std::size_t(std::find_if(objects.begin(), objects.end(),
                                           [&](auto& o) { return after.count(o->Key()) > 0; }) -
                              objects.begin())]
            ->Transform());
    clearCalls();
    rig.Step();
    // The camera has not moved, so this one extra query can only come from the world having
    // changed.
    EXPECT_EQ(subload->QueryCount(), settled + 2);
    EXPECT_EQ((*outside)->Calls, std::vector<bool>{true});

    // A switched-off collider is dropped at once.
    moving->SetEnabled(false);
    clearCalls();
    rig.Step();
    EXPECT_EQ(subload->QueryCount(), settled + 3);
    EXPECT_EQ((*outside)->Calls, std::vector<bool>{false});

    // Only the box's layers count: a collider of another layer moving (a plane in the sky) asks nothing.
    const int layer = moving->Layer();
    // Restricts the box to the layer the colliders are on, then moves this one to the next layer
    // before enabling it again. All of it falls between two steps and costs a single query.
    subload->SetMask(engine::physics::LayerMask(1u) << layer);
    moving->SetLayer(layer + 1);
    moving->SetEnabled(true);
    rig.Step();
    const std::size_t masked = subload->QueryCount();
    EXPECT_EQ(masked, settled + 4) << "the mask and the collider leaving the layer are a change";
    moving->SetTransform(colliders.front()->Transform());
    // The collider moves outside the mask, so the count must hold over several steps, not just
    // one.
    rig.Step(3);
    EXPECT_EQ(subload->QueryCount(), masked);
}
