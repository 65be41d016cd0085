#include "engine/ui/Button.h"

#include "engine/Fields.h"

namespace engine::ui
{
ENGINE_REGISTER(Button, "engine.ui.Button")

void Button::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Interactable", Interactable);
}

void Button::Click()
{
    if (Interactable && IsActiveAndEnabled())
        OnClick.Raise();
}
} // namespace engine::ui
