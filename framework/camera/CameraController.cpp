/*
 * Runs the camera rig: Initialize sets up the components and collects those that update, the fixed
 * step drives them in list order, and a changed pose or lens raises OnViewChanged afterwards.
 * Picking is passed on to the raycast component, and a reset blinks the camera through a routine.
 * The interface marker turns its screen position into an angle, from which CameraMovementComponent
 * works out its pitch offset.
 */
#include "framework/camera/CameraController.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/camera/CameraRaycastComponent.h"
#include "framework/runtime/SystemHandler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraController,
                "Tavrin.Gameplay.CameraSystem.CameraController")
ENGINE_REGISTER(CanvasAdapterPoint, "CanvasAdapterPoint")

namespace Tavrin::Gameplay::CameraSystem
{
void CameraController::BindFields(engine::FieldReader& r)
{
    // The host's own binder reads the component list; the type record's base skips it.
    EntityOf<ICameraComponent>::BindFields(r);
    r.Field("_camera", _camera);
}

engine::render::Camera& CameraController::Camera() const
{
    if (!_camera) throw std::runtime_error("CameraController on " + Owner().Name() + " has no camera");
    return *_camera;
}

void CameraController::Initialize(SystemHandler* systemHandler)
{
    _systemHandler = systemHandler;
    RegisterComponents();
    for (auto& c : _componentsList)
    {
        if (auto* init = dynamic_cast<ICameraComponentInit*>(c.get())) init->Init(this);
        // ICameraComponent is a virtual base, so the cast down to the update interface has to be a
        // dynamic_cast. The search keeps a component from being updated twice per step if
        // Initialize runs again.
        if (auto* update = dynamic_cast<ICameraComponentUpdate*>(c.get()))
            if (std::find(_updateComponents.begin(), _updateComponents.end(), update) ==
                _updateComponents.end())
                _updateComponents.push_back(update);
    }
}

void CameraController::FixedUpdate()
{
    Step(engine::Time::FixedDeltaTime());
}

void CameraController::Step(float delta)
{
    for (ICameraComponentUpdate* component : _updateComponents)
        component->Update(delta, this);
    NoticeViewChange();
}

void CameraController::NoticeViewChange()
{
    engine::render::Camera* camera = _camera.Get();
    if (!camera) return;
    const View view{camera->Transform().LocalToWorldMatrix(), camera->FieldOfView, camera->OrthographicSize,
                    camera->Orthographic};
    // The comparison is exact, so even a last-bit change in the pose counts as a move. _lastView
    // is empty before the first step with a camera, so that step raises the event.
    if (_lastView && *_lastView == view) return;
    // Stored before the event goes out, so a handler that steps the rig again compares with this
    // view.
    _lastView = view;
    OnViewChanged.Raise();
}

engine::GameObject* CameraController::PickObject(const glm::vec2& screenPosition, const Filter& accepts,
                                                 bool ignoreAnotherObjects)
{
    CameraRaycastComponent* raycast = nullptr;
    return TryGetEntityComponent(raycast) ? raycast->PickObject(screenPosition, accepts, ignoreAnotherObjects)
                                          : nullptr;
}

void CameraController::ResetCamera()
{
    // Drops a reset still waiting for its frame; the new one turns the camera back on in its
    // place.
    StopAllRoutines();
    StartRoutine(ResetRoutine());
}

engine::Routine CameraController::ResetRoutine()
{
    // The reference is tested again after the wait because the camera object may be gone by then.
    // It also keeps off and on to the same object if SetCamera is called in between.
    engine::Ref<engine::GameObject> camera(_camera ? &_camera->Owner() : nullptr);
    if (camera) camera->SetActive(false);
    co_await engine::NextFrame{};
    if (camera) camera->SetActive(true);
}
} // namespace Tavrin::Gameplay::CameraSystem

engine::Ref<CanvasAdapterPoint> CanvasAdapterPoint::_instance;

CanvasAdapterPoint* CanvasAdapterPoint::Instance()
{
    if (!_instance) _instance = engine::Engine::Current().FindFirstObjectOfType<CanvasAdapterPoint>();
    return _instance.Get();
}

glm::vec2 CanvasAdapterPoint::ScreenPosition() const
{
    // In a canvas the marker is where a layout now would put it (the last one may be stale, or missing
    // in a headless run); elsewhere its position is in pixels.
    if (GetComponent<engine::ui::RectTransform>())
        if (auto* canvas = Owner().GetComponentInParent<engine::ui::Canvas>())
            return canvas->PlaceNow(Owner()).Center() * canvas->ScaleFactor();
    const glm::vec3 p = Transform().Position();
    return {p.x, p.y};
}

float CanvasAdapterPoint::GetDeltaAngle(const engine::render::Camera& camera, const engine::Transform& target,
                                        const engine::Transform& startPoint) const
{
    const glm::vec2 screen = ScreenPosition();
    // With the target 10 away from the start point and an x scale of 1, the depth is 9.
    const float depth = glm::distance(target.Position(), startPoint.Position()) - target.LossyScale().x;
    const glm::vec3 w = camera.ScreenToWorldPoint({screen.x, screen.y, depth});
    const glm::vec3 a = target.Position() - startPoint.Position();
    const glm::vec3 b = target.Position() - w;
    const float lengths = glm::length(a) * glm::length(b);
    // A side of no length has no angle. Otherwise the result runs from 0 down to -180:
    // perpendicular sides give -90.
    if (lengths < 1e-15f) return 0;
    // atan2 of the sine and cosine parts: acos of a cosine near 1 turns the last bit of rounding
    // into thousandths of a degree, and the camera eases toward this angle at every step.
    return -glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}
