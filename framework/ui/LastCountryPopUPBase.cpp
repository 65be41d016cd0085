/*
 * Registers the abstract region bubble and defines its pure virtual destructor.
 */
#include "framework/ui/LastCountryPopUPBase.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(LastCountryPopUPBase, "Tavrin.UI.LastCountryPopUPBase")

LastCountryPopUPBase::~LastCountryPopUPBase() = default;
} // namespace Tavrin::UI
