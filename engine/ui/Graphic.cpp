/*
 * Reads the raycast flag that graphics share, after the base component's fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/Fields.h"

namespace engine::ui
{
ENGINE_REGISTER(Graphic, "engine.ui.Graphic")

void Graphic::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("RaycastTarget", RaycastTarget);
}
} // namespace engine::ui
