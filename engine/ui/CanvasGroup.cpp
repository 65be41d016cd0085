#include "engine/ui/CanvasGroup.h"

#include "engine/Fields.h"

namespace engine::ui
{
ENGINE_REGISTER(CanvasGroup, "engine.ui.CanvasGroup")

void CanvasGroup::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Alpha", Alpha);
    r.Field("Interactable", Interactable);
    r.Field("BlocksRaycasts", BlocksRaycasts);
}

bool CanvasGroup::AllowsInteraction(const GameObject& object)
{
    // Every button asks this every frame: read the type records instead of collecting and casting.
    const TypeInfo& group = StaticType();
    for (const GameObject* o = &object; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (c->IsAlive() && c->Type().IsA(group))
                if (const auto* g = static_cast<const CanvasGroup*>(c.get());
                    g->Enabled() && !g->Interactable)
                    return false;
    return true;
}
} // namespace engine::ui
