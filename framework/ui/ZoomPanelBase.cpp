/*
 * Registers the abstract zoom panel with the engine's type registry.
 */
#include "framework/ui/ZoomPanelBase.h"

ENGINE_REGISTER(Tavrin::UI::ZoomPanelBase, "Tavrin.UI.ZoomPanelBase")
