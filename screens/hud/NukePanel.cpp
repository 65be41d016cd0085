/*
 * Registers the panel type with the engine; its behaviour is inherited.
 */
#include "screens/hud/NukePanel.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(NukePanel, "Tavrin.UI.NukePanel")
} // namespace Tavrin::UI
