/*
 * Registers AutoConquer with the engine under its fully qualified dotted name.
 */
#include "world/AutoConquer.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(AutoConquer, "Tavrin.Gameplay.Planet.AutoConquer")
}
