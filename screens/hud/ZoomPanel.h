#pragma once
// The on-screen zoom buttons. Both pass the same positive step; the camera adds (plus) or subtracts
// (minus) it. Zoom 0 is near, so `_minusButton` is the one that shows the plus icon.
#include "engine/ui/EventTrigger.h"
#include "framework/ui/ZoomPanelBase.h"

#include <functional>

namespace Tavrin::UI
{
class ZoomPanel : public ZoomPanelBase
{
    ENGINE_TYPE(ZoomPanel, ZoomPanelBase)
public:
    void BindFields(engine::FieldReader& r) override;

    // Keeps the action and adds a pointer-down entry to the button that calls Plus (Minus).
    void SetPlusCallback(std::function<void(float)> action) override;
    void SetMinusCallback(std::function<void(float)> action) override;
    void Plus(const engine::ui::PointerEventData& e);
    void Minus(const engine::ui::PointerEventData& e);

    engine::Ref<engine::ui::EventTrigger> _plusButton;
    engine::Ref<engine::ui::EventTrigger> _minusButton;
    float _delta = 0.1f;

private:
    std::function<void(float)> _plusCallback;
    std::function<void(float)> _minusCallback;
    engine::ConnectionBag _entries;
};
} // namespace Tavrin::UI
