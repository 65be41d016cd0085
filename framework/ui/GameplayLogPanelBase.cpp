/*
 * Registers the log panel and pop-up label bases, and places and scales the label through its
 * transforms.
 */
#include "framework/ui/GameplayLogPanelBase.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(GameplayLogPanelBase, "Tavrin.UI.GameplayLogPanelBase")
ENGINE_REGISTER(EventPopUpPanelBase, "Tavrin.UI.EventPopUpPanelBase")

GameplayLogPanelBase::~GameplayLogPanelBase() = default;
EventPopUpPanelBase::~EventPopUpPanelBase() = default;

void EventPopUpPanelBase::SetScreenPosition(const glm::vec2& screenPosition)
{
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    auto* canvas = Owner().GetComponentInParent<engine::ui::Canvas>();
    // Without a canvas above the label, pixels count as canvas units.
    const float scale = canvas ? canvas->ScaleFactor() : 1.f;
    // Anchored at the parent's top-left, so the anchored position is the point in canvas units.
    rect->AnchorMin = rect->AnchorMax = glm::vec2(0.f);
    // At a scale factor of 2, the pixel (200, 100) becomes (100, 50). A factor of 0 or less is
    // replaced by 1, which avoids dividing by zero.
    rect->AnchoredPosition = screenPosition / (scale > 0 ? scale : 1.f);
}

void EventPopUpPanelBase::SetScale(float scale)
{
    Transform().SetLocalScale(glm::vec3(scale));
}
} // namespace Tavrin::UI
