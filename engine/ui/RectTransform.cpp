/*
 * Intersects rectangles and places a child in its parent from anchors, pivot, size and offset.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Fields.h"

#include <algorithm>

namespace engine::ui
{
ENGINE_REGISTER(RectTransform, "engine.ui.RectTransform")
ENGINE_REGISTER(SafeArea, "engine.ui.SafeArea")

Rect Rect::Intersect(const Rect& o) const
{
    const float x0 = std::max(X, o.X), y0 = std::max(Y, o.Y);
    const float x1 = std::min(X + Width, o.X + o.Width), y1 = std::min(Y + Height, o.Y + o.Height);
    // Rectangles that do not meet give a zero size, not a negative one.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void RectTransform::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("AnchorMin", AnchorMin);
    r.Field("AnchorMax", AnchorMax);
    r.Field("Pivot", Pivot);
    r.Field("SizeDelta", SizeDelta);
    r.Field("AnchoredPosition", AnchoredPosition);
}

Rect RectTransform::Place(const Rect& parent) const
{
    const glm::vec2 lo = parent.Min() + AnchorMin * parent.Size();
    const glm::vec2 hi = parent.Min() + AnchorMax * parent.Size();
    // In a parent 400 wide at x 0, anchors 0 and 1 with SizeDelta -20 give a width of 380; a
    // centred pivot without offset puts it at x 10.
    const glm::vec2 size = hi - lo + SizeDelta;
    const glm::vec2 pivot = lo + (hi - lo) * Pivot + AnchoredPosition;
    const glm::vec2 min = pivot - size * Pivot;
    return {min.x, min.y, size.x, size.y};
}
} // namespace engine::ui
