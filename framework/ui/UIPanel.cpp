/*
 * Switches the panel's own object on or off first and raises OnMenuActive second, so listeners are
 * told of a change that has already been made.
 */
#include "framework/ui/UIPanel.h"

#include "framework/ui/MainPanelBase.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(UIPanel, "Tavrin.UI.UIPanel")
ENGINE_REGISTER(MainPanelBase, "Tavrin.UI.MainPanelBase")

MainPanelBase::~MainPanelBase() = default;

void UIPanel::ShowMenu(const std::string& menuName)
{
    Owner().SetActive(true);
    if (OnMenuActive.HasListeners()) OnMenuActive.Raise(menuName, true, this);
}

void UIPanel::HideMenu(const std::string& menuName)
{
    Owner().SetActive(false);
    OnMenuActive.Raise(menuName, false, this);
}
} // namespace Tavrin::UI
