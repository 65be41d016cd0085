#pragma once
// Taps on the globe's collectables and planes: a tap (never a drag or a pinch) once the player has a
// country asks the rig's camera for an interactable under the finger and collects it.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"

#include <glm/vec2.hpp>

class InputSystem;
enum class InputType;

namespace Tavrin::Gameplay::CameraSystem
{
class CameraRaycastComponent;
}

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;
}

namespace Tavrin::Gameplay::Interactables
{
class InteractableHandler : public IEntityComponentInit, public IEntityComponentDisable
{
    ENGINE_TYPE(InteractableHandler, engine::Reflected)
public:
    void Initialize(EntitySystem* entitySystem) override;
    void Disable() override { _pointerUp.Disconnect(); }
    void PointerUp(InputType type);
    // The tap itself, at a screen point.
    bool InteractAt(const glm::vec2& screenPosition);

private:
    CameraSystem::CameraRaycastComponent* _cameraRaycast = nullptr;
    Controllers::PlayerCountryHandler* _playerCountryHandler = nullptr;
    engine::ScopedConnection _pointerUp;
};
} // namespace Tavrin::Gameplay::Interactables
