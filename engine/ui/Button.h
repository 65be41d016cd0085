#pragma once
// A clickable button: click listeners and an interactable flag. The canvas feeds it taps.
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine::ui
{
class Button : public Component
{
    ENGINE_TYPE(Button, Component)
public:
    void BindFields(FieldReader& r) override;
    Event<> OnClick;
    bool Interactable = true;
    // A tap on the button: raises OnClick when interactable and active.
    void Click();
};
} // namespace engine::ui
