/*
 * Registers the abstract settings panel under its type name.
 */
#include "framework/ui/SettingsPanelBase.h"

ENGINE_REGISTER(Tavrin::UI::SettingsPanelBase, "Tavrin.UI.SettingsPanelBase")
