#pragma once
// A clickable button: click listeners and an interactable flag. The canvas feeds it taps.
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui
{
class Button : public Selectable
{
    ENGINE_TYPE(Button, Selectable)
public:
    Event<> OnClick;
    // A tap on the button: raises OnClick when interactable and active.
    void Click();
    void OnPointerClick(const PointerEventData& e) override;
};
} // namespace engine::ui
