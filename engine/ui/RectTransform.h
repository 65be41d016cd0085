#pragma once
// Interface layout. Coordinates are canvas units (reference pixels), y down from the top-left, so
// anchor (0, 0) is a parent's top-left corner and (1, 1) its bottom-right.
#include "engine/Object.h"

#include <glm/vec2.hpp>

namespace engine::ui
{
struct Rect
{
    float X = 0, Y = 0, Width = 0, Height = 0;

    glm::vec2 Min() const { return {X, Y}; }
    glm::vec2 Max() const { return {X + Width, Y + Height}; }
    glm::vec2 Size() const { return {Width, Height}; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= X && p.y >= Y && p.x <= X + Width && p.y <= Y + Height; }
    Rect Scaled(float s) const { return {X * s, Y * s, Width * s, Height * s}; }
    Rect Intersect(const Rect& o) const;
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component
{
    ENGINE_TYPE(RectTransform, Component)
public:
    void BindFields(FieldReader& r) override;

    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 Pivot{0.5f};
    // Size beyond the anchors' span: the whole size when both anchors meet.
    glm::vec2 SizeDelta{100.f};
    // The pivot's offset from its anchor point.
    glm::vec2 AnchoredPosition{0.f};

    // The rectangle inside a parent's, by the fields above.
    Rect Place(const Rect& parent) const;
    // Where the last layout put it, in canvas units.
    const Rect& GetRect() const { return _rect; }
    void SetLaidOut(const Rect& r) { _rect = r; }

    void Stretch()
    {
        AnchorMin = {0, 0};
        AnchorMax = {1, 1};
        SizeDelta = {0, 0};
        AnchoredPosition = {0, 0};
    }

private:
    Rect _rect;
};

// Keeps its object inside the screen's safe area (clear of notches), whatever its anchors say.
class SafeArea : public Component
{
    ENGINE_TYPE(SafeArea, Component)
};
} // namespace engine::ui
