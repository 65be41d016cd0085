#pragma once
// Base of everything a player presses: the interactable flag (and the canvas groups above it), the
// pressed state, and the colour tint its target graphic shows for them.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui
{
class Selectable : public Component, public IPointerHandler
{
    ENGINE_TYPE(Selectable, Component)
public:
    void BindFields(FieldReader& r) override;
    void Awake() override;
    void LateUpdate() override { ApplyTint(); }

    bool Interactable = true;
    Ref<Graphic> TargetGraphic;
    Color NormalColor = Color::White();
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, active, and not shut off by a canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }
    void ApplyTint();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    bool _pressed = false;
};
} // namespace engine::ui
