/*
 * Finds the camera rig through the planet's systems and reads its lens, zoom and components.
 * Callers get the rig from Find and may pass the result on unchecked, since the other lookups
 * accept a null rig.
 */
#include "world/planet/CameraRigLookup.h"

#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet::CameraRig
{
using CameraSystem::CameraController;
constexpr float DEFAULT_FIELD_OF_VIEW = 60;

CameraController* Find(PlanetSystem* planet)
{
    SystemHandler* systems = planet ? planet->Systems() : nullptr;
    return systems ? systems->GetSystemOfType<CameraController>() : nullptr;
}

float FieldOfView(const CameraController* rig)
{
    // A rig can exist without a camera; both cases end at the default of 60.
    if (rig)
        if (auto* camera = rig->CameraOrNull()) return camera->FieldOfView;
    return DEFAULT_FIELD_OF_VIEW;
}

float Zoom(const CameraController* rig)
{
    CameraSystem::CameraMovementComponent* movement = nullptr;
    // A result of 0 can mean the nearest zoom or a missing rig or component; the value alone does
    // not tell which.
    return rig && rig->TryGetEntityComponent(movement) ? movement->Zoom() : 0.0f;
}

CameraSystem::CameraStateHandlerComponent* States(const CameraController* rig)
{
    CameraSystem::CameraStateHandlerComponent* states = nullptr;
    if (rig) rig->TryGetEntityComponent(states);
    return states;
}

CameraSystem::CameraAnimationComponent* Animation(const CameraController* rig)
{
    CameraSystem::CameraAnimationComponent* animation = nullptr;
    if (rig) rig->TryGetEntityComponent(animation);
    return animation;
}

const std::string& StateName(const CameraSystem::CameraState* state)
{
    // Static because a reference is returned: a plain local would be gone before the caller reads
    // it.
    static const std::string none;
    return state ? state->Name() : none;
}
} // namespace Tavrin::Gameplay::Planet::CameraRig
