/*
 * Slides a content rectangle within a viewport as it is dragged. OnDrag turns the screen movement
 * into canvas units, and ScrollBy clamps it on each enabled axis, moves the content and raises the
 * new normalized position. Both work from the rectangles of the last layout.
 */
#include "engine/ui/ScrollView.h"

#include "engine/Fields.h"

#include <algorithm>

namespace engine::ui
{
ENGINE_REGISTER(RectMask, "engine.ui.RectMask")
ENGINE_REGISTER(ScrollView, "engine.ui.ScrollView")

void ScrollView::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Content", Content);
    r.Field("Viewport", Viewport);
    r.Field("Horizontal", Horizontal);
    r.Field("Vertical", Vertical);
}

RectTransform* ScrollView::ViewportRect() const
{
    if (RectTransform* v = Viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

glm::vec2 ScrollView::NormalizedPosition() const
{
    RectTransform* content = Content.Get();
    RectTransform* viewport = ViewportRect();
    if (!content || !viewport) return {0, 0};
    const Rect c = content->GetRect(), v = viewport->GetRect();
    auto axis = [](float contentMin, float contentSize, float viewMin, float viewSize)
    {
        const float room = contentSize - viewSize;
        // Content of 300 in a view of 100 has room 200, so moved back by 50 it reports 0.25.
        // Content that fits reports 0, which also avoids dividing by zero.
        return room > 0.f ? std::clamp((viewMin - contentMin) / room, 0.f, 1.f) : 0.f;
    };
    return {axis(c.X, c.Width, v.X, v.Width), axis(c.Y, c.Height, v.Y, v.Height)};
}

void ScrollView::ScrollBy(glm::vec2 delta)
{
    RectTransform* content = Content.Get();
    RectTransform* viewport = ViewportRect();
    if (!content || !viewport) return;
    const Rect c = content->GetRect(), v = viewport->GetRect();
    // The content's near edge may go from the viewport's near edge back to where its far edge meets
    // the viewport's far edge.
    auto move = [](float d, float contentMin, float contentSize, float viewMin, float viewSize)
    {
        // For those sizes with the view at 0, the content may start between -200 and 0. Content
        // that fits is held at the near edge.
        const float lowest = viewMin + std::min(0.f, viewSize - contentSize);
        return std::clamp(contentMin + d, lowest, viewMin) - contentMin;
    };
    glm::vec2 applied{0.f};
    if (Horizontal) applied.x = move(delta.x, c.X, c.Width, v.X, v.Width);
    if (Vertical) applied.y = move(delta.y, c.Y, c.Height, v.Y, v.Height);
    if (applied == glm::vec2(0.f)) return;
    content->AnchoredPosition += applied;
    // The stored rectangle moves too, so another scroll before the next layout clamps from the new
    // place.
    content->SetLaidOut({c.X + applied.x, c.Y + applied.y, c.Width, c.Height});
    OnValueChanged.Raise(NormalizedPosition());
}

void ScrollView::OnDrag(const PointerEventData& e)
{
    if (!e.Synthetic && IsActiveAndEnabled()) ScrollBy(e.Delta / e.CanvasScale);
}
} // namespace engine::ui
