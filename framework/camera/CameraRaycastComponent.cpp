/*
 * Turns a screen point into a ray through the rig's camera and returns an object it hits that the
 * caller's filter accepts, or null.
 */
#include "framework/camera/CameraRaycastComponent.h"

#include "engine/physics/PhysicsSystem.h"

ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraRaycastComponent,
                "Tavrin.Gameplay.CameraSystem.CameraRaycastComponent")

namespace Tavrin::Gameplay::CameraSystem
{
void CameraRaycastComponent::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Lock", Lock);
    r.Field("_maxRayDistance", _maxRayDistance);
}

void CameraRaycastComponent::Init(CameraController* cameraSystem)
{
    // Camera() throws when the rig has none, which also ends the rig's Initialize. The camera is
    // taken once, here.
    _actionCamera = &cameraSystem->Camera();
}

engine::GameObject* CameraRaycastComponent::PickObject(const glm::vec2& screenPosition, const Filter& accepts,
                                                       bool ignoreAnotherObjects)
{
    engine::render::Camera* camera = _actionCamera.Get();
    if (Lock || !camera) return nullptr;
    const engine::physics::Ray ray = camera->ScreenPointToRay(screenPosition);
    // Here an object in front blocks: with a rejected one at 3 and an accepted one at 7 this
    // branch gives null, while the loop below gives the one at 7.
    if (!ignoreAnotherObjects)
    {
        auto hit = engine::Physics::Raycast(ray, _maxRayDistance);
        engine::GameObject* object = hit ? hit->Object() : nullptr;
        return object && accepts(*object) ? object : nullptr;
    }
    const glm::vec3 eye = camera->Transform().Position();
    engine::GameObject* best = nullptr;
    float bestDistance = 0;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, _maxRayDistance))
    {
        engine::GameObject* object = hit.Object();
        if (!object || !accepts(*object)) continue;
        const float distance = glm::distance(eye, hit.Point);
        // Distances are compared so that the order of the hits does not matter; on a tie the
        // earlier hit stays.
        if (!best || distance < bestDistance)
        {
            best = object;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace Tavrin::Gameplay::CameraSystem
