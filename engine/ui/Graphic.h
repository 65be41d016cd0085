#pragma once
// Something a canvas draws (an image, a text) and, when it is a raycast target, what a press hits.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui
{
// Where and how a graphic is drawn this time: its rectangle and clip in screen pixels, the canvas
// scale (screen pixels per canvas unit) and the alpha of its canvas groups.
struct GraphicContext
{
    Rect Area;
    glm::vec4 Clip{0.f};
    float Scale = 1.f;
    float Alpha = 1.f;
};

class Graphic : public Component
{
    ENGINE_TYPE(Graphic, Component)
public:
    void BindFields(FieldReader& r) override;
    virtual void Populate(const GraphicContext& context, DrawList& out) = 0;

    bool RaycastTarget = true;
    // Set by a selectable that shows its state through this graphic; multiplies the graphic's colour.
    Color Tint = Color::White();

protected:
    glm::vec4 FinalColor(const Color& own, const GraphicContext& context) const
    {
        return {own.r * Tint.r, own.g * Tint.g, own.b * Tint.b, own.a * Tint.a * context.Alpha};
    }
};

// An axis-aligned quad from screen corners and a uv rectangle (u0, v0 top-left; u1, v1 bottom-right).
inline DrawItem MakeQuad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color, glm::vec4 clip)
{
    DrawItem d;
    d.Corners = {glm::vec2(min.x, max.y), min, glm::vec2(max.x, min.y), max};
    d.Uvs = {glm::vec2(uv.x, uv.w), glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.y), glm::vec2(uv.z, uv.w)};
    d.Color = color;
    d.Clip = clip;
    return d;
}
} // namespace engine::ui
