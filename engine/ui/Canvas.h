#pragma once
// The root of an interface: a scene component whose children with rect transforms are laid out in
// canvas units and scaled to the screen from a reference resolution (540x960 portrait), matching the
// width, the height or a blend of both, or expanding so the reference fits whole in either direction. Layout
// and batching run on demand, so a hit test and a draw in the same frame see the same rectangles.
#include "engine/Object.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine::ui
{
class Graphic;

class Canvas : public Component
{
    ENGINE_TYPE(Canvas, Component)
public:
    void BindFields(FieldReader& r) override;
    void OnEnable() override;
    void OnDisable() override;

    enum class ScaleMode
    {
        // By the width, the height or a blend (MatchWidthOrHeight).
        MatchWidthOrHeight = 0,
        // By the tighter of the two: the canvas is at least the reference in both directions, so a
        // layout made for the reference never runs into itself in a window of another shape.
        Expand = 1,
    };

    glm::vec2 ReferenceResolution{540.f, 960.f};
    ScaleMode ScreenMatchMode = ScaleMode::MatchWidthOrHeight;
    // 0 scales by the width, 1 by the height, between blends the two logarithmically.
    float MatchWidthOrHeight = 0.f;
    // Canvases draw in rising order; the last drawn is hit first.
    int SortOrder = 0;

    // Screen pixels per canvas unit for the engine's current screen.
    float ScaleFactor() const;
    // The whole canvas in canvas units.
    Rect CanvasRect() const;

    // One active object below the canvas (the canvas's own object first), in draw order.
    struct Node
    {
        GameObject* Object = nullptr;
        Rect Area; // canvas units
        Rect Clip; // canvas units
        float Alpha = 1.f;
        bool BlocksRaycasts = true;
    };
    struct DrawnGraphic
    {
        Graphic* Target = nullptr;
        std::size_t Node = 0;
    };

    void Layout();
    // Where a layout now would put one object below the canvas, in canvas units, without laying out
    // the rest (a headless run draws nothing, so its last layout may be stale or missing).
    Rect PlaceNow(const GameObject& object) const;
    const std::vector<Node>& Nodes() const { return _nodes; }
    const std::vector<DrawnGraphic>& Graphics() const { return _graphics; }
    // Lays out and appends this canvas's quads (batches are left to the caller).
    void Populate(DrawList& out);
    // Raycast targets under a screen point, the last drawn first. Uses the last layout.
    void Raycast(glm::vec2 screen, std::vector<Graphic*>& hits) const;

private:
    Rect SafeAreaRect() const;
    void Walk(GameObject& object, const Rect& parent, const Rect& clip, float alpha, bool blocks,
              bool isRoot);

    std::vector<Node> _nodes;
    std::vector<DrawnGraphic> _graphics;
    float _scale = 1.f;
    Rect _safeArea;
};
} // namespace engine::ui
