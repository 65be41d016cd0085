/*
 * Registers IncomeCounter with the engine under its full dotted name.
 */
#include "conquest/tests/examples/IncomeCounter.h"

namespace Tavrin::Gameplay::Examples
{
ENGINE_REGISTER(IncomeCounter, "Tavrin.Gameplay.Examples.IncomeCounter")
} // namespace Tavrin::Gameplay::Examples
