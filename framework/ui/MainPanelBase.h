#pragma once
// The heads-up display's main panel as the framework sees it: the per-state objects set its menu
// flag instead of hiding it. The screens layer derives the real panel; the stand-in serves until then.
#include "engine/Object.h"
#include "framework/ui/IUIElementType.h"

namespace Tavrin::UI
{
class MainPanelBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(MainPanelBase, engine::Component)
public:
    ~MainPanelBase() override = 0;
    bool openmenu = false;
};

class MainPanelStandIn : public MainPanelBase
{
    ENGINE_TYPE(MainPanelStandIn, MainPanelBase)
};
} // namespace Tavrin::UI
