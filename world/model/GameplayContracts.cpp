/*
 * Registers three controller contract types with the engine under their full dotted names, and
 * holds no other logic.
 */
#include "world/model/GameplayContracts.h"

#include "world/model/PlayerCountryContract.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(PlayerCountryHandlerBase, "Tavrin.Gameplay.Controllers.PlayerCountryHandlerBase")
ENGINE_REGISTER(PlayerSaveSubjectBase, "Tavrin.Gameplay.Controllers.PlayerSaveSubjectBase")
ENGINE_REGISTER(InspectionSystemBase, "Tavrin.Gameplay.Controllers.InspectionSystemBase")
} // namespace Tavrin::Gameplay::Controllers
