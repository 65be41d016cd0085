#pragma once
// A planet component the player's country adjusts when the scene has it; null when it has not.
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
template <class T> T* PlanetPart(Planet::PlanetSystem* planet)
{
    T* part = nullptr;
    return planet && planet->TryGetEntityComponent(part) ? part : nullptr;
}
} // namespace Tavrin::Gameplay::Controllers
