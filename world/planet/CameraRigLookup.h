#pragma once
// How the globe views reach the orbit camera rig: the rig among the planet's systems, its lens, its
// zoom and its zoom-band component. Every lookup tolerates a scene without a rig (tests, tools).
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraController.h"

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;

namespace CameraRig
{
// Null without a registry or a rig.
CameraSystem::CameraController* Find(PlanetSystem* planet);
// Vertical degrees of the rig's camera; the engine camera's default without one.
float FieldOfView(const CameraSystem::CameraController* rig);
// 0 near .. 1 far; 0 without a movement component.
float Zoom(const CameraSystem::CameraController* rig);
CameraSystem::CameraStateHandlerComponent* States(const CameraSystem::CameraController* rig);
CameraSystem::CameraAnimationComponent* Animation(const CameraSystem::CameraController* rig);
// The band's name, "" for none.
const std::string& StateName(const CameraSystem::CameraState* state);
} // namespace CameraRig
} // namespace Tavrin::Gameplay::Planet
