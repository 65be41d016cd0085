/*
 * Resolves the camera rig through the planet's SystemHandler on each call and caches nothing; a
 * null planet is accepted.
 */
#include "world/LODLevel.h"

#include "world/PlanetSystem.h"
#include "world/ViewContracts.h"

namespace Tavrin::Gameplay::Planet
{
PlanetCameraRig* FindCameraRig(PlanetSystem* planet)
{
    SystemHandler* systems = planet ? planet->Systems() : nullptr;
    return systems ? systems->GetSystemOfType<PlanetCameraRig>() : nullptr;
}
} // namespace Tavrin::Gameplay::Planet
