#pragma once
// The real orbit camera rig, reduced to what the globe views read: its camera, the movement component
// for the zoom and the zoom-band component. The rig is never stepped, so the camera stays where the
// test puts it; bands are entered by setting the zoom and running the band component's step.
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraController.h"
#include "framework/camera/CameraMovementComponent.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace world_test
{
struct TestCameraRig
{
    using CameraController = Tavrin::Gameplay::CameraSystem::CameraController;

    TestCameraRig(engine::GameObject* rigObject, engine::render::Camera* camera)
    {
        namespace cs = Tavrin::Gameplay::CameraSystem;
        Controller = rigObject->AddComponent<CameraController>();
        Controller->SetCamera(camera);
        Movement = Controller->AddEntityComponent(std::make_unique<cs::CameraMovementComponent>());
        States = Controller->AddEntityComponent(std::make_unique<cs::CameraStateHandlerComponent>());
    }

    // The band component's start: it reads the bands and raises the first notice.
    void Start() { States->Init(Controller); }
    void SetZoom(float zoom) { Movement->SetCurrentZoom(zoom); }
    // Moves the zoom just under the band's bound; the band component raises the notice (starting first
    // when it has not started).
    void Enter(const std::string& state)
    {
        auto band = Controller->GetEngine().GetAssets().Load<Tavrin::Gameplay::CameraSystem::CameraState>(
            "CameraStates/" + state);
        SetZoom(band->ZoomValue() - 0.01f);
        if (!States->CurrentState())
            Start();
        else
            States->Update(0, Controller);
        if (!States->CurrentState() || States->CurrentState()->Name() != state)
            throw std::runtime_error("band " + state + " not entered");
    }

    CameraController* Controller = nullptr;
    Tavrin::Gameplay::CameraSystem::CameraMovementComponent* Movement = nullptr;
    Tavrin::Gameplay::CameraSystem::CameraStateHandlerComponent* States = nullptr;
};
} // namespace world_test
