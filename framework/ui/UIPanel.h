#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/ui/IUIElementType.h"

#include <string>

namespace Tavrin::UI
{
// Base of full-screen menus and dialogs. Opening and closing raise OnMenuActive(menu name, opened, panel).
class UIPanel : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(UIPanel, engine::Component)
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The object whose activity counts as the menu being open.
    virtual engine::GameObject* Panel() { return &Owner(); }

    engine::Event<const std::string&, bool, UIPanel*> OnMenuActive;

protected:
    // The menu protocol every concrete panel follows: switch the object, then tell the listeners.
    void ShowMenu(const std::string& menuName);
    void HideMenu(const std::string& menuName);
};
} // namespace Tavrin::UI
