#pragma once
// An on/off switch: a tap flips it; its checkmark graphic shows while it is on.
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui
{
class Toggle : public Selectable
{
    ENGINE_TYPE(Toggle, Selectable)
public:
    void BindFields(FieldReader& r) override;
    void Start() override { ShowState(); }

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEventData& e) override;

    Ref<Graphic> Checkmark;
    Event<bool> OnValueChanged;

private:
    void ShowState();
    bool _isOn = false;
};
} // namespace engine::ui
