/*
 * Registers MyBlinker with the engine under its full dotted name.
 */
#include "conquest/tests/examples/MyBlinker.h"

namespace Tavrin::Gameplay::Examples
{
ENGINE_REGISTER(MyBlinker, "Tavrin.Gameplay.Examples.MyBlinker")
} // namespace Tavrin::Gameplay::Examples
