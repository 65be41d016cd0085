#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider. Its fill
// and handle rect transforms are moved to show the value.
#include "engine/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui
{
enum class SliderDirection
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom,
};

class Slider : public Selectable, public IDragHandler
{
    ENGINE_TYPE(Slider, Selectable)
public:
    void BindFields(FieldReader& r) override;
    void Start() override { ShowValue(); }

    float MinValue = 0.f;
    float MaxValue = 1.f;
    bool WholeNumbers = false;
    SliderDirection Direction = SliderDirection::LeftToRight;
    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    Event<float> OnValueChanged;

    float Value() const { return _value; }
    // Clamped (and rounded for whole numbers); raises OnValueChanged when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float Constrain(float value) const;
    void SetFromPointer(const PointerEventData& e);
    void ShowValue();
    float _value = 0.f;
};
} // namespace engine::ui
