/*
 * Registers the tests' day counter and empty panel with the engine by name.
 */
#include "framework/tests/StandIns.h"

ENGINE_REGISTER(StandInDayEventLogger, "StandInDayEventLogger")
ENGINE_REGISTER(Tavrin::UI::MainPanelStandIn, "Tavrin.UI.MainPanelStandIn")
