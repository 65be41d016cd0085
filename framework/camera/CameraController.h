#pragma once
// The orbit camera rig: a scene system and a host of camera components, updated on the fixed step.
// Until the render layer's camera is wired in, the lens (field of view, orthographic size and the
// screen-to-world conversion) lives here, over the camera object's transform.
#include "framework/Entity.h"
#include "framework/camera/CameraComponents.h"

#include <vector>

class SystemHandler;

namespace Tavrin::Gameplay::CameraSystem
{
// What the rig needs of a camera: its object, projection and the screen-to-world point.
struct CameraLens
{
    engine::Ref<engine::GameObject> Object;
    bool Orthographic = false;
    float FieldOfView = 60;
    float OrthographicSize = 5;

    engine::Transform& Transform() const { return Object->Transform(); }
    // Screen pixels from the top-left, z the distance in front of the camera. The camera looks along
    // its +z with +y up, so the screen's right is its -x.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

class CameraController : public EntityOf<ICameraComponent>
{
    ENGINE_TYPE(CameraController, Entity)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override {}
    void FixedUpdate() override;
    void Initialize(SystemHandler* systemHandler) override;
    bool AllowDuplication() const override { return false; }
    bool AllowInheritance() const override { return false; }

    CameraLens& Camera() { return _camera; }
    SystemHandler* GlobalSystems() const { return _systemHandler.Get(); }
    void SetCamera(engine::GameObject* camera) { _camera.Object = camera; }
    // Turns the camera off for one frame.
    void ResetCamera();
    // One fixed step of every updating component, as the engine's fixed step runs it.
    void Step(float delta);

private:
    engine::Routine ResetRoutine();

    CameraLens _camera;
    engine::Ref<SystemHandler> _systemHandler;
    std::vector<ICameraComponentUpdate*> _updateComponents;
};
} // namespace Tavrin::Gameplay::CameraSystem

// A marker in the interface; the camera's pitch offset follows the angle to the world point under it.
class CanvasAdapterPoint : public engine::Component
{
    ENGINE_TYPE(CanvasAdapterPoint, engine::Component)
public:
    // The first one in the scene, found again when the cached one is gone.
    static CanvasAdapterPoint* Instance();
    // Degrees between the camera's start point and the point under the marker, seen from the target.
    float GetDeltaAngle(const Tavrin::Gameplay::CameraSystem::CameraLens& camera,
                        const engine::Transform& target, const engine::Transform& startPoint) const;
    // Its position in screen pixels from the top-left.
    glm::vec2 ScreenPosition() const;

private:
    static engine::Ref<CanvasAdapterPoint> _instance;
};
