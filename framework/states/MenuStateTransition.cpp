/*
 * Tracks which menu panels are open and reports it to the state graph. Panel events update
 * _activeMenus in MenuActive and start the Transition routine, which waits a frame and then raises
 * one of two keys depending on whether a menu is still open.
 */
#include "framework/states/MenuStateTransition.h"

#include "framework/ui/UIService.h"

#include <algorithm>
#include <stdexcept>

ENGINE_REGISTER(MenuStateTransition, "MenuStateTransition")

void MenuStateTransition::Initialize(EntitySystem* entitySystem)
{
    Tavrin::UI::UIContainer& container =
        Tavrin::UI::UIService::RequiredActiveContainer(*entitySystem->Systems());
    _panelsToTransition.clear();
    _activeMenus.clear();
    for (Tavrin::UI::UIPanel* panel : container.GetElementsByType<Tavrin::UI::UIPanel>())
    {
        _panelsToTransition.emplace_back(panel);
        _panelEvents +=
            panel->OnMenuActive.Subscribe([this](const std::string& name, bool active, Tavrin::UI::UIPanel* p)
                                          { MenuActive(name, active, p); });
    }
    _coroutineChecker = ObjectCoroutine::CreateFor(entitySystem->Transform());
}

void MenuStateTransition::MenuActive(const std::string& name, bool active, Tavrin::UI::UIPanel* panel)
{
    engine::GameObject* panelObject = panel ? panel->Panel() : nullptr;
    // The event and the object's real visibility must agree before the list changes. A null panel
    // counts as not shown, so it can remove a name but not add one.
    const bool shown = panelObject && panelObject->ActiveInHierarchy();
    if (active && shown && std::find(_activeMenus.begin(), _activeMenus.end(), name) == _activeMenus.end())
        _activeMenus.push_back(name);
    if (!active && !shown) std::erase(_activeMenus, name);
    if (ObjectCoroutine* checker = _coroutineChecker.Get()) checker->StartNew(Transition(name), true);
}

// The name is taken by value because the routine outlives the caller's reference.
engine::Routine MenuStateTransition::Transition(std::string name)
{
    co_await engine::NextFrame();
    // Judged after the wait: if A closes and B opens in the same frame, B is in the list by now
    // and "open_menu" goes out.
    if (!_activeMenus.empty())
    {
        // The map lives only until Raise returns, so a receiver that needs it longer must copy it.
        // The value is held as a std::string, the type a reader has to cast to.
        Tavrin::GameStates::StateData data{{"sub_state", name}};
        _onTransition.Raise(std::string("open_menu"), &data);
    }
    else
        _onTransition.Raise(std::string("close_menu"), nullptr);
}
