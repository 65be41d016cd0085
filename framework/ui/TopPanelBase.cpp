/*
 * Registers the abstract top bar and defines its pure virtual destructor.
 */
#include "framework/ui/TopPanelBase.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(TopPanelBase, "Tavrin.UI.TopPanelBase")

TopPanelBase::~TopPanelBase() = default;
} // namespace Tavrin::UI
