/*
 * Registers the abstract country label and defines its pure virtual destructor.
 */
#include "framework/ui/CountryPanelBase.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(CountryPanelBase, "Tavrin.UI.CountryPanelBase")

CountryPanelBase::~CountryPanelBase() = default;
} // namespace Tavrin::UI
