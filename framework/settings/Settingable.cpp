/*
 * Registers the component that lists the settings a scene object follows.
 */
#include "framework/settings/Settingable.h"

ENGINE_REGISTER(Tavrin::Settings::SettingableMono, "Tavrin.Settings.SettingableMono")
