/*
 * Keeps a number between two bounds and shows it by moving the anchors of the fill and the handle.
 * A press or drag turns the pointer position into a fraction of the slider's length, then into a
 * value for SetValue, which constrains it, redraws and raises the event. Loading fields neither
 * redraws nor notifies; Start draws the loaded value.
 */
#include "engine/ui/Slider.h"

#include "engine/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine::ui
{
ENGINE_REGISTER(Slider, "engine.ui.Slider")

void Slider::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("MinValue", MinValue);
    r.Field("MaxValue", MaxValue);
    r.Field("WholeNumbers", WholeNumbers);
    r.Field("Direction", Direction);
    r.Field("FillRect", FillRect);
    r.Field("HandleRect", HandleRect);
    r.Field("Value", _value);
    // Runs last because the limits and WholeNumbers must be loaded before they can be applied.
    _value = Constrain(_value);
}

float Slider::Constrain(float value) const
{
    // The bounds may be given in reverse, and std::clamp needs its low bound first.
    const float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    value = std::clamp(value, lo, hi);
    return WholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value)
{
    value = Constrain(value);
    // Compared after constraining, so dragging on past an end, or from 3.1 to 3.4 with whole
    // numbers, raises nothing.
    if (value == _value) return;
    SetValueWithoutNotify(value);
    OnValueChanged.Raise(_value);
}

void Slider::SetValueWithoutNotify(float value)
{
    _value = Constrain(value);
    ShowValue();
}

float Slider::NormalizedValue() const
{
    // Reversed bounds work too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75. Equal bounds
    // would divide by zero.
    return MaxValue == MinValue ? 0.f : std::clamp((_value - MinValue) / (MaxValue - MinValue), 0.f, 1.f);
}

void Slider::ShowValue()
{
    const float n = NormalizedValue();
    const bool horizontal =
        Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft;
    // Screen y runs down, so "bottom to top" grows from anchor y 1.
    const bool fromEnd =
        Direction == SliderDirection::RightToLeft || Direction == SliderDirection::BottomToTop;
    // Right to left with n = 0.25 gives 0.75: the fill spans 0.75 to 1 and the handle sits at
    // 0.75.
    const float at = fromEnd ? 1.f - n : n;
    if (RectTransform* fill = FillRect.Get())
    {
        if (horizontal)
        {
            fill->AnchorMin = {fromEnd ? at : 0.f, 0.f};
            fill->AnchorMax = {fromEnd ? 1.f : at, 1.f};
        }
        else
        {
            fill->AnchorMin = {0.f, fromEnd ? at : 0.f};
            fill->AnchorMax = {1.f, fromEnd ? 1.f : at};
        }
    }
    if (RectTransform* handle = HandleRect.Get())
    {
        handle->AnchorMin = horizontal ? glm::vec2(at, 0.f) : glm::vec2(0.f, at);
        handle->AnchorMax = horizontal ? glm::vec2(at, 1.f) : glm::vec2(1.f, at);
    }
}

void Slider::SetFromPointer(const PointerEventData& e)
{
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || e.Synthetic || !IsInteractable()) return;
    const Rect area = rt->GetRect().Scaled(e.CanvasScale);
    float t = 0.f;
    switch (Direction)
    {
    case SliderDirection::LeftToRight:
        t = (e.Position.x - area.X) / area.Width;
        break;
    case SliderDirection::RightToLeft:
        t = 1.f - (e.Position.x - area.X) / area.Width;
        break;
    case SliderDirection::BottomToTop:
        t = 1.f - (e.Position.y - area.Y) / area.Height;
        break;
    case SliderDirection::TopToBottom:
        t = (e.Position.y - area.Y) / area.Height;
        break;
    }
    // An area without size divides by zero. This is tested before the clamp, which would turn
    // infinity into an end value.
    if (!std::isfinite(t)) return;
    SetValue(MinValue + (MaxValue - MinValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::OnPointerDown(const PointerEventData& e)
{
    Selectable::OnPointerDown(e);
    SetFromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e)
{
    SetFromPointer(e);
}
} // namespace engine::ui
