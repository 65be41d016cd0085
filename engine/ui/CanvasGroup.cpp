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
    for (const GameObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->Enabled() && !g->Interactable) return false;
    return true;
}
} // namespace engine::ui
