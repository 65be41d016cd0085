/*
 * Holds an on/off state and enables the checkmark to match. Clicks go through SetIsOn, which
 * ignores an unchanged state and otherwise updates the checkmark before raising the event.
 */
#include "engine/ui/Toggle.h"

#include "engine/Fields.h"

namespace engine::ui
{
ENGINE_REGISTER(Toggle, "engine.ui.Toggle")

void Toggle::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("IsOn", _isOn);
    r.Field("Checkmark", Checkmark);
}

void Toggle::SetIsOn(bool on)
{
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    OnValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    _isOn = on;
    ShowState();
}

void Toggle::ShowState()
{
    if (Graphic* g = Checkmark.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(const PointerEventData& e)
{
    // Synthetic clicks do not flip it.
    if (!e.Synthetic && IsInteractable()) SetIsOn(!_isOn);
}
} // namespace engine::ui
