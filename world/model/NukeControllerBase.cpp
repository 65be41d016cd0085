/*
 * Registers the nuke's event component with the engine under its full dotted name.
 */
#include "world/model/NukeControllerBase.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(NukeControllerBase, "Tavrin.Gameplay.Controllers.NukeControllerBase")
} // namespace Tavrin::Gameplay::Controllers
