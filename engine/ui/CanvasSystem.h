#pragma once
// The engine's canvases and the presses on them. Each frame it takes the input's pointer events and
// hit-tests them against the raycast targets of every canvas, the last drawn first: the nearest
// object at or above the hit that handles presses (a button, a toggle, an event trigger...) takes it.
// A graphic that is a raycast target blocks what lies below it even when nothing handles the press,
// so a panel shields the globe; graphics that are not raycast targets let presses through.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/PointerEventData.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine
{
class Engine;
class Input;
struct PointerEvent;
} // namespace engine

namespace engine::ui
{
class Canvas;
class Graphic;
class InputField;

class CanvasSystem
{
public:
    // Screen pixels a press moves before it becomes a drag.
    static constexpr float DRAG_THRESHOLD = 10.f;

    explicit CanvasSystem(Engine& engine);
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;
    static CanvasSystem& Of(Engine& engine);
    static CanvasSystem* TryOf(Engine& engine);

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // In draw order: by sort order, then in the order they were enabled.
    std::vector<Canvas*> Canvases() const;

    // Every canvas laid out and batched, in draw order.
    void BuildDrawList(DrawList& out);

    struct Hit
    {
        Graphic* Target = nullptr;
        Canvas* Owner = nullptr;
    };
    // Lays every canvas out and lists the raycast targets under a screen point, topmost first.
    std::vector<Hit> Raycast(glm::vec2 screen);

    InputField* Focused() const { return _focused.Get(); }
    void SetFocus(InputField* field);

    // Runs a frame's pointer events; called from the input's frame event.
    void Dispatch(const std::vector<PointerEvent>& events);

private:
    struct Press
    {
        int PointerId = 0;
        Ref<GameObject> Target; // the object whose handlers took the press
        Ref<GameObject> Hit;    // the topmost raycast target's object; drags start from here
        Ref<Component> Drag;    // the drag handler once it became a drag
        glm::vec2 PressPosition{0.f};
        glm::vec2 Last{0.f};
        float Scale = 1.f;
        bool Synthetic = false;
        bool Dragging = false;
        bool ClickEligible = true;
    };

    void Down(const PointerEvent& e);
    void Move(const PointerEvent& e);
    void Up(const PointerEvent& e);
    GameObject* PressTargetAt(glm::vec2 screen, float& scale, GameObject** hit = nullptr);
    PointerEventData DataFor(const Press& press, glm::vec2 position) const;
    template <class F> void ForHandlers(GameObject* object, const char* hook, F&& call);

    Engine& _engine;
    std::vector<Canvas*> _canvases;
    std::vector<Press> _presses;
    Ref<InputField> _focused;
    ScopedConnection _input;
};
} // namespace engine::ui
