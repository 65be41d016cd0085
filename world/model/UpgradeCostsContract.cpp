/*
 * Registers the upgrade cost contract with the engine under its full dotted name.
 */
#include "world/model/UpgradeCostsContract.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(UpgradeCosts, "Tavrin.Gameplay.Controllers.UpgradeCosts")
}
