/*
 * Tracks a press and turns it, with the interactable state, into the target graphic's tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/Fields.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui
{
ENGINE_REGISTER(Selectable, "engine.ui.Selectable")

void Selectable::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Interactable", Interactable);
    r.Field("TargetGraphic", TargetGraphic);
    r.Field("NormalColor", NormalColor);
    r.Field("PressedColor", PressedColor);
    r.Field("DisabledColor", DisabledColor);
}

void Selectable::Awake()
{
    // A graphic that was already set is kept.
    if (!TargetGraphic) TargetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const
{
    return Interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Owner());
}

void Selectable::ApplyTint()
{
    // Disabled wins over pressed, so a control shut off during a press shows DisabledColor.
    if (Graphic* g = TargetGraphic.Get())
        g->Tint = !IsInteractable() ? DisabledColor : _pressed ? PressedColor : NormalColor;
}

void Selectable::OnPointerDown(const PointerEventData& e)
{
    if (!e.Synthetic && IsInteractable()) _pressed = true;
}

void Selectable::OnPointerUp(const PointerEventData&)
{
    // Cleared without any check, so a control disabled during a press does not stay pressed.
    _pressed = false;
}
} // namespace engine::ui
