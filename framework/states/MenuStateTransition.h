#pragma once
// Turns the menu panels' open and close events into "open_menu" / "close_menu" one frame later,
// so several panel events in one frame give one transition.
#include "engine/Routine.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/states/IGameStateTransition.h"
#include "framework/ui/UIPanel.h"
#include "framework/utils/ObjectCoroutine.h"

#include <string>
#include <vector>

class MenuStateTransition : public IEntityComponentInit, public Tavrin::GameStates::IGameStateTransition
{
    ENGINE_TYPE(MenuStateTransition, engine::Reflected)
public:
    void Initialize(EntitySystem* entitySystem) override;
    Tavrin::GameStates::TransitionEvent& OnTransition() override { return _onTransition; }
    std::vector<std::string> TransitionKeys() const override { return {"open_menu", "close_menu"}; }

    void MenuActive(const std::string& name, bool active, Tavrin::UI::UIPanel* panel);
    const std::vector<std::string>& ActiveMenus() const { return _activeMenus; }

private:
    engine::Routine Transition(std::string name);

    std::vector<engine::Ref<Tavrin::UI::UIPanel>> _panelsToTransition;
    std::vector<std::string> _activeMenus;
    engine::Ref<ObjectCoroutine> _coroutineChecker;
    Tavrin::GameStates::TransitionEvent _onTransition;
    engine::ConnectionBag _panelEvents;
};
