#pragma once
// Picking through the rig's camera: a ray from the camera through a screen point into the engine's
// physics world, at most _maxRayDistance long.
#include "framework/camera/CameraController.h"
#include "framework/input/IObjectPicker.h"

namespace Tavrin::Gameplay::CameraSystem
{
class CameraRaycastComponent : public ICameraComponentInit, public IObjectPicker
{
    ENGINE_TYPE(CameraRaycastComponent, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(CameraController* cameraSystem) override;
    engine::GameObject* PickObject(const glm::vec2& screenPosition, const Filter& accepts,
                                   bool ignoreAnotherObjects) override;

    // While set nothing is picked (tutorials set it).
    bool Lock = false;

private:
    float _maxRayDistance = 50;
    engine::Ref<engine::render::Camera> _actionCamera;
};
} // namespace Tavrin::Gameplay::CameraSystem
