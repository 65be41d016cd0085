/*
 * Registers the abstract switch type with the engine by name.
 */
#include "world/model/ComputerBattlesSwitch.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(ComputerBattlesSwitch, "Tavrin.Gameplay.Controllers.ComputerBattlesSwitch")
}
