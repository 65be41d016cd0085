#pragma once
// The orbit camera rig: a scene system and a host of camera components, updated on the fixed step.
#include "engine/Event.h"
#include "engine/render/Camera.h"
#include "framework/camera/CameraComponents.h"
#include "framework/input/IObjectPicker.h"
#include "framework/runtime/Entity.h"

#include <optional>
#include <vector>

class SystemHandler;

namespace Tavrin::Gameplay::CameraSystem
{
// Picks through its raycast component, so world code finds it in the registry as a picker.
class CameraController : public EntityOf<ICameraComponent>, public IObjectPicker
{
    ENGINE_TYPE(CameraController, Entity)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override {}
    void FixedUpdate() override;
    void Initialize(SystemHandler* systemHandler) override;
    bool AllowDuplication() const override { return false; }
    bool AllowInheritance() const override { return false; }

    // Throws naming the rig when the scene gave it no camera.
    engine::render::Camera& Camera() const;
    engine::render::Camera* CameraOrNull() const { return _camera.Get(); }
    SystemHandler* GlobalSystems() const { return _systemHandler.Get(); }
    void SetCamera(engine::render::Camera* camera) { _camera = camera; }
    // Null without a raycast component.
    engine::GameObject* PickObject(const glm::vec2& screenPosition, const Filter& accepts,
                                   bool ignoreAnotherObjects) override;
    // Turns the camera off for one frame.
    void ResetCamera();
    // One fixed step of every updating component, as the engine's fixed step runs it.
    void Step(float delta);
    // Raised after a step in which the camera moved or its lens changed: the views that follow the camera
    // redo their work then instead of every frame.
    engine::Event<> OnViewChanged;

private:
    struct View
    {
        glm::mat4 Pose;
        float FieldOfView;
        float OrthographicSize;
        bool Orthographic;
        bool operator==(const View&) const = default;
    };
    engine::Routine ResetRoutine();
    void NoticeViewChange();

    engine::Ref<engine::render::Camera> _camera;
    engine::Ref<SystemHandler> _systemHandler;
    std::vector<ICameraComponentUpdate*> _updateComponents;
    std::optional<View> _lastView;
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
    float GetDeltaAngle(const engine::render::Camera& camera, const engine::Transform& target,
                        const engine::Transform& startPoint) const;
    // Its position in screen pixels from the top-left.
    glm::vec2 ScreenPosition() const;

private:
    static engine::Ref<CanvasAdapterPoint> _instance;
};
