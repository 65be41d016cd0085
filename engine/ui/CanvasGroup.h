#pragma once
// Fades and shuts off a whole branch of the interface: its alpha multiplies every graphic below it,
// and it can make the selectables below not interactable, or let presses pass through.
#include "engine/Object.h"

namespace engine::ui
{
class CanvasGroup : public Component
{
    ENGINE_TYPE(CanvasGroup, Component)
public:
    void BindFields(FieldReader& r) override;
    float Alpha = 1.f;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    // Whether every enabled group from the object up allows interaction.
    static bool AllowsInteraction(const GameObject& object);
};
} // namespace engine::ui
