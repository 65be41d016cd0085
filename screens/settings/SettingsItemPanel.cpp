/*
 * Holds one on/off value with its key and keeps the mark image in step with it. A click goes
 * through Toggle, which tells listeners, while SetToggle stays silent so that a listener can set
 * other rows without starting another round.
 */
#include "screens/settings/SettingsItemPanel.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(SettingsItemPanel, "Tavrin.UI.SettingsItemPanel")

void SettingsItemPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_mark", _mark);
    r.Field("_icon", _icon);
    r.Field("_nameText", _nameText);
    r.Field("_toggle", _toggle);
    r.Field("_key", _key);
    r.Field("_button", _button);
}

void SettingsItemPanel::Awake()
{
    if (auto* button = _button.Get()) _click = button->OnClick.Subscribe([this] { Toggle(); });
    // The value may already have come from the bound fields, so the mark is matched to it here.
    RefreshMark();
}

void SettingsItemPanel::Initialize(const std::string& name, const std::string& key, SpritePtr icon)
{
    _key = key;
    if (auto* image = _icon.Get())
    {
        // A setting without an icon shows none, not a blank square.
        image->SetEnabled(icon != nullptr);
        image->SetSprite(std::move(icon));
    }
    if (auto* label = _nameText.Get()) label->SetText(name);
}

void SettingsItemPanel::SetToggle(bool toggle)
{
    _toggle = toggle;
    RefreshMark();
}

void SettingsItemPanel::Toggle()
{
    SetToggle(!_toggle);
    // Raised after the value and the mark have changed, so listeners read the new state from
    // Value().
    OnToggle.Raise(this);
}

void SettingsItemPanel::RefreshMark()
{
    if (auto* mark = _mark.Get()) mark->SetEnabled(_toggle);
}
} // namespace Tavrin::UI
