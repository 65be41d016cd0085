/*
 * Subscribes to the button on its own object and hides the bound panel on a click; without a
 * button there, nothing is wired.
 */
#include "screens/dialogs/PanelHideButton.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(PanelHideButton, "Tavrin.UI.PanelHideButton")

void PanelHideButton::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_panel", _panel);
}

void PanelHideButton::Awake()
{
    if (auto* button = GetComponent<engine::ui::Button>())
        _click = button->OnClick.Subscribe(
            [this]
            {
                // Looked up at click time, so a panel that is unset or already destroyed makes the
                // click do nothing.
                if (UIPanel* panel = _panel.Get()) panel->Hide();
            });
}
} // namespace Tavrin::UI
