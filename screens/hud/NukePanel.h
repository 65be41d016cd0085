#pragma once
// The bar shown while the player picks a nuke target; its driver adds the approve and cancel actions.
#include "framework/ui/NukePanelBase.h"

namespace Tavrin::UI
{
class NukePanel : public NukePanelBase
{
    ENGINE_TYPE(NukePanel, NukePanelBase)
};
} // namespace Tavrin::UI
