/*
 * Passes real pointer clicks on to the button's listeners, ignoring synthetic ones; Click applies
 * the interactable check.
 */
#include "engine/ui/Button.h"

namespace engine::ui
{
ENGINE_REGISTER(Button, "engine.ui.Button")

void Button::Click()
{
    if (IsInteractable()) OnClick.Raise();
}

void Button::OnPointerClick(const PointerEventData& e)
{
    if (!e.Synthetic) Click();
}
} // namespace engine::ui
