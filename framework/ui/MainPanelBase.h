#pragma once
// The heads-up display's main panel as the framework sees it: the per-state objects set its menu
// flag instead of hiding it, and the nuke drives its button. The screens layer derives the real panel.
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "framework/ui/IUIElementType.h"

#include <chrono>

namespace Tavrin::UI
{
class MainPanelBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(MainPanelBase, engine::Component)
public:
    ~MainPanelBase() override = 0;
    // The nuke button and its attention mark; null on a panel without them.
    virtual engine::ui::Button* NukeButton() const { return nullptr; }
    virtual engine::GameObject* NukeAttentionMark() const { return nullptr; }
    // `fill` is the cooldown's share still to run (1 just after a strike, 0 when ready).
    virtual void SetNukeTimer(std::chrono::milliseconds /*eta*/, bool /*interactable*/, float /*fill*/) {}
    bool openmenu = false;
};
} // namespace Tavrin::UI
