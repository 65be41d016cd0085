#pragma once
// One on/off row of the settings menu. A group row is its own parent; an ungrouped row has none.
#include "engine/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/RewardElement.h"

#include <string>

namespace Tavrin::UI
{
class SettingsItemPanel : public engine::Component
{
    ENGINE_TYPE(SettingsItemPanel, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;

    void Initialize(const std::string& name, const std::string& key, SpritePtr icon);
    // No event.
    void SetToggle(bool toggle);
    // The player's tap: flips the value and raises OnToggle.
    void Toggle();

    bool Value() const { return _toggle; }
    const std::string& Key() const { return _key; }
    SettingsItemPanel* Parent() const { return _parent.Get(); }
    void SetParent(SettingsItemPanel* parent) { _parent.Reset(parent); }

    engine::Event<SettingsItemPanel*> OnToggle;

    engine::Ref<engine::ui::Image> _mark;
    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _nameText;
    engine::Ref<engine::ui::Button> _button;

private:
    void RefreshMark();
    bool _toggle = false;
    std::string _key;
    engine::Ref<SettingsItemPanel> _parent;
    engine::ScopedConnection _click;
};
} // namespace Tavrin::UI
