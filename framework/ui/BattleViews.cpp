/*
 * Registers the abstract battle views and defines their destructors. Those are pure virtual, yet
 * each needs a body because a derived view's destructor calls it.
 */
#include "framework/ui/AttackMenuBase.h"
#include "framework/ui/WinLosePanelBase.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(UnitInfoBase, "Tavrin.UI.UnitInfoBase")
ENGINE_REGISTER(RegionInfoBase, "Tavrin.UI.RegionInfoBase")
ENGINE_REGISTER(AttackMenuBase, "Tavrin.UI.AttackMenuBase")
ENGINE_REGISTER(WinLosePanelBase, "Tavrin.UI.WinLosePanelBase")
UnitInfoBase::~UnitInfoBase() = default;
RegionInfoBase::~RegionInfoBase() = default;
AttackMenuBase::~AttackMenuBase() = default;
WinLosePanelBase::~WinLosePanelBase() = default;
} // namespace Tavrin::UI
