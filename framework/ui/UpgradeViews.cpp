/*
 * Registers the upgrade menu's abstract bases and defines their pure virtual destructors, which
 * derived destructors still call.
 */
#include "framework/ui/UpgradeMenuBase.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(UpgradeItemBase, "Tavrin.UI.UpgradeItemBase")
ENGINE_REGISTER(UpgradeMenuBase, "Tavrin.UI.UpgradeMenuBase")
UpgradeItemBase::~UpgradeItemBase() = default;
UpgradeMenuBase::~UpgradeMenuBase() = default;
} // namespace Tavrin::UI
