#pragma once
// A press as the interface sees it, and the two roles a component can take in one: handling the press
// itself (down, up, click) and taking over when it turns into a drag.
#include <glm/vec2.hpp>

namespace engine::ui
{
struct PointerEventData
{
    int PointerId = 0;
    glm::vec2 Position{0.f};      // screen pixels
    glm::vec2 PressPosition{0.f}; // where the press began
    glm::vec2 Delta{0.f};         // since the last event of this press
    float CanvasScale = 1.f;      // screen pixels per canvas unit where the press landed
    bool Synthetic = false;       // a wheel turned into a pinch: no button acts on it
};

class IPointerHandler
{
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Released over the object it was pressed on, without having become a drag elsewhere.
    virtual void OnPointerClick(const PointerEventData&) {}
};

class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};
} // namespace engine::ui
