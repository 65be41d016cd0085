/*
 * Times two parts of the camera rig: one fixed step of the whole controller, and one pass of the
 * sub-load component over 800 colliders. BenchRig builds the objects and components both
 * benchmarks share, and each benchmark calls Initialize itself once its own additions are in
 * place. In the sub-load pass a trigger box hangs from the camera, the physics world holds the
 * colliders, and a callback turns a collider's OwnerId into its BenchSubload.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/TestEngine.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraController.h"
#include "framework/camera/ISubloadObject.h"
#include "framework/camera/ObjectSubloadSystem.h"
#include "framework/input/InputSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay::CameraSystem;

namespace
{
struct BenchSubload : ISubloadObject
{
    explicit BenchSubload(std::string key) : _key(std::move(key)) {}
    const std::string& Key() const override { return _key; }
    engine::GameObject* Object() const override { return nullptr; }
    void SubloadInit(const std::vector<engine::Component*>&) override {}
    void SetActive(bool active) override { Active = active; }
    std::string _key;
    bool Active = false;
};

struct BenchRig
{
    BenchRig()
    {
        E->CreateObject("Input")->AddComponent<InputSystem>();
        planet = E->CreateObject("Planet");
        planet->Transform().SetLocalScale(glm::vec3(5));
        E->CreateObject("Marker")->AddComponent<CanvasAdapterPoint>()->Transform().SetPosition({270, 480, 0});
        engine::GameObject* rigObject = E->CreateObject("Rig");
        rigObject->Transform().SetPosition({0, 0, -16});
        rig = rigObject->AddComponent<CameraController>();
        // The pivot hangs under the rig and the camera under the pivot, so turning the pivot
        // swings the camera around it.
        engine::GameObject* pivot = E->CreateObject("Pivot", rigObject);
        rig->SetCamera(E->CreateObject("Camera", pivot)->AddComponent<engine::render::Camera>());
        movement = rig->AddEntityComponent(std::make_unique<CameraMovementComponent>());
        movement->SetTransforms(planet, pivot);
        auto* parameters = rig->AddEntityComponent(std::make_unique<CameraParameters>());
        parameters->SetCurves({E->GetAssets().Load<CameraCurveParameters>("CameraCurves/CLASSIC")});
        rig->AddEntityComponent(std::make_unique<CameraAnimationComponent>());
        rig->AddEntityComponent(std::make_unique<CameraStateHandlerComponent>());
    }
    engine::testing::TestEngine E;
    engine::GameObject* planet = nullptr;
    CameraController* rig = nullptr;
    CameraMovementComponent* movement = nullptr;
};
} // namespace

static void BM_CameraFixedStep(benchmark::State& state)
{
    BenchRig b;
    b.rig->Initialize(nullptr);
    for (auto _ : state)
        b.rig->Step(1.f / 60.f);
}
BENCHMARK(BM_CameraFixedStep)->Unit(benchmark::kMicrosecond);

static void BM_SubloadPass(benchmark::State& state)
{
    BenchRig b;
    engine::physics::PhysicsWorld world;
    std::vector<std::unique_ptr<BenchSubload>> objects;
    // 800 small colliders spread over a sphere of radius 5
    for (int i = 0; i < 800; ++i)
    {
        // Even steps in height cover equal areas of the sphere, so the colliders do not crowd at
        // the poles. The half step keeps the argument inside asin's range: i = 0 gives -0.99875
        // and i = 799 gives 0.99875.
        const float lat = std::asin(2.f * (float(i) + 0.5f) / 800.f - 1.f);
        const float lon = float(i) * 2.39996f;
        const glm::vec3 p =
            5.f * glm::vec3(std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon));
        auto& c = world.Add(std::make_unique<engine::physics::BoxCollider>(glm::vec3(0.2f)));
        c.SetTransform(glm::translate(glm::mat4(1.f), p));
        // Must equal the object's index in objects, since the callback given to SetWorld looks it
        // up there; both are added in the same turn of the loop.
        c.OwnerId = std::uint64_t(i);
        objects.push_back(std::make_unique<BenchSubload>("r" + std::to_string(i)));
    }
    engine::GameObject* box = b.E->CreateObject("Box", &b.rig->Camera().Owner());
    // With the rig at z = -16 and no offset from the pivot or camera, 11 ahead puts the centre at
    // z = -5, on the near side of the sphere of colliders.
    box->Transform().SetLocalPosition({0, 0, 11});
    box->Transform().SetLocalScale({0.1f, 0.1f, 6});
    auto* subload =
        b.rig->AddEntityComponent(std::make_unique<Tavrin::Gameplay::SubloadSystem::ObjectSubloadSystem>());
    subload->SetTrigger(box);
    subload->SetWorld(&world, [&](const engine::physics::Collider& c) { return objects[c.OwnerId].get(); });
    b.rig->Initialize(nullptr);
    // The rig itself is not stepped here, so movement and animation stay out of the figure.
    for (auto _ : state)
        subload->Update(1.f / 60.f, b.rig);
    state.counters["inside"] = double(subload->LastObjects().size());
}
BENCHMARK(BM_SubloadPass)->Unit(benchmark::kMicrosecond);
