#pragma once
// The higher layers' parts the framework's own tests need: day counters that count the calls, and a
// heads-up display panel with nothing on it.
#include "framework/runtime/LaunchContracts.h"
#include "framework/ui/MainPanelBase.h"

class StandInDayEventLogger : public DayEventLogger
{
    ENGINE_TYPE(StandInDayEventLogger, DayEventLogger)
public:
    void LogTime() override { Calls++; }
    int Calls = 0;
};

namespace Tavrin::UI
{
class MainPanelStandIn : public MainPanelBase
{
    ENGINE_TYPE(MainPanelStandIn, MainPanelBase)
};
} // namespace Tavrin::UI
