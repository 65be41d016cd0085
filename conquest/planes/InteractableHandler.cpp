/*
 * Turns a direct tap into a call to Interact on whatever interactable the camera finds under the
 * pointer, once the player has a country.
 */
#include "conquest/planes/InteractableHandler.h"

#include "conquest/planes/Collectable.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Input.h"
#include "framework/camera/CameraRaycastComponent.h"
#include "framework/input/InputSystem.h"

namespace Tavrin::Gameplay::Interactables
{
ENGINE_REGISTER(InteractableHandler, "Tavrin.Gameplay.Interactables.InteractableHandler")

void InteractableHandler::Initialize(EntitySystem* entitySystem)
{
    _playerCountryHandler = entitySystem->GetEntityComponent<Controllers::PlayerCountryHandler>(true);
    // Cleared first, so a failed lookup leaves null and InteractAt refuses the tap.
    _cameraRaycast = nullptr;
    if (SystemHandler* systems = entitySystem->Systems())
        if (auto* rig = systems->GetSystemOfType<CameraSystem::CameraController>())
            rig->TryGetEntityComponent(_cameraRaycast);
    if (InputSystem* input = InputSystem::Instance())
        _pointerUp = input->OnPointerUp.Subscribe([this](InputType type) { PointerUp(type); });
}

void InteractableHandler::PointerUp(InputType type)
{
    // Other input types also end with the pointer going up, and they must not collect anything.
    if (type != InputType::Direct) return;
    InteractAt(engine::Input::Current().PointerPosition());
}

bool InteractableHandler::InteractAt(const glm::vec2& screenPosition)
{
    if (!_cameraRaycast || !_playerCountryHandler || !_playerCountryHandler->PlayerCountry()) return false;
    IInteractable* interactable = nullptr;
    if (!_cameraRaycast->GetObjectByScreenPoint(screenPosition, interactable, true)) return false;
    // The call goes through the interface, so a collectable and a pointer to one are handled
    // alike. The result is true even if the target was already collected and does nothing.
    interactable->Interact();
    return true;
}
} // namespace Tavrin::Gameplay::Interactables
