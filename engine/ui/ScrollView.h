#pragma once
// A content rectangle dragged inside a viewport, kept so the content always covers the viewport on
// the axes it scrolls. A RectMask clips what is below it to its rectangle (drawing and presses).
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui
{
class RectMask : public Component
{
    ENGINE_TYPE(RectMask, Component)
};

class ScrollView : public Component, public IDragHandler
{
    ENGINE_TYPE(ScrollView, Component)
public:
    void BindFields(FieldReader& r) override;

    Ref<RectTransform> Content;
    Ref<RectTransform> Viewport; // its own rect transform when unset
    bool Horizontal = false;
    bool Vertical = true;
    Event<glm::vec2> OnValueChanged;

    // 0..1 per axis: x 0 shows the content's left edge, y 0 its top edge.
    glm::vec2 NormalizedPosition() const;
    // Moves the content by canvas units, within its bounds.
    void ScrollBy(glm::vec2 canvasUnits);

    void OnDrag(const PointerEventData& e) override;

private:
    RectTransform* ViewportRect() const;
};
} // namespace engine::ui
