/*
 * Registers the automatic conquest switch with the engine under its full name.
 */
#include "world/planet/AutoConquer.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(AutoConquer, "Tavrin.Gameplay.Planet.AutoConquer")
}
