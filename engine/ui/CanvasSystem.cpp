/*
 * Connects the canvases to the engine: it draws them in sort order and turns each frame's pointer
 * events into presses, drags and clicks on components. A press is remembered from down to up, by
 * pointer id, with its target, the object actually hit and any drag under way. Hit tests lay the
 * canvases out first, so they don't depend on a draw having happened. The system also holds the
 * focused input field, which gets the typing after the frame's pointer events are dispatched.
 */
#include "engine/ui/CanvasSystem.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

#include <algorithm>

namespace engine::ui
{
namespace
{
// Looks only at alive and enabled, so a handler that is enabled but not interactable still takes
// the press and keeps it from the objects above.
bool HandlesPresses(const GameObject& object)
{
    for (auto& c : object.Components())
        if (c->IsAlive() && c->Enabled() && dynamic_cast<IPointerHandler*>(c.get())) return true;
    return false;
}

// Finds the nearest enabled drag handler at or above the object. The search includes the canvas's
// own object and stops there.
Component* DragHandlerFrom(GameObject* object)
{
    for (GameObject* o = object; o; o = o->Parent())
    {
        for (auto& c : o->Components())
            if (c->IsAlive() && c->Enabled() && dynamic_cast<IDragHandler*>(c.get())) return c.get();
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}
} // namespace

CanvasSystem::CanvasSystem(Engine& engine) : _engine(engine)
{
    Input& input = Input::Of(engine);
    _input = input.OnFrame.Subscribe(
        [this, &input]
        {
            Dispatch(input.PointerEvents());
            InputField* field = Focused();
            // A field that died or went dead hands the keys back to the game.
            input.SetTextFocus(field && field->IsInteractable());
            if (input.TextFocus())
                _engine.Invoke(*field, "ProcessTyping", [field, &input] { field->ProcessTyping(input); });
        });
}

CanvasSystem& CanvasSystem::Of(Engine& engine)
{
    return engine.System<CanvasSystem>();
}
CanvasSystem* CanvasSystem::TryOf(Engine& engine)
{
    return engine.TrySystem<CanvasSystem>();
}

void CanvasSystem::Register(Canvas* canvas)
{
    // A canvas listed twice would be drawn and hit-tested twice.
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void CanvasSystem::Unregister(Canvas* canvas)
{
    std::erase(_canvases, canvas);
}

std::vector<Canvas*> CanvasSystem::Canvases() const
{
    std::vector<Canvas*> sorted = _canvases;
    // The stable sort leaves canvases of equal order as they were registered, so the order they
    // overlap in doesn't flicker. Sorting a copy on each call picks up changes to SortOrder.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    return sorted;
}

void CanvasSystem::BuildDrawList(DrawList& out)
{
    out.Clear();
    for (Canvas* c : Canvases())
        c->Populate(out);
    out.BuildBatches();
}

std::vector<CanvasSystem::Hit> CanvasSystem::Raycast(glm::vec2 screen)
{
    std::vector<Hit> hits;
    std::vector<Graphic*> found;
    const auto canvases = Canvases();
    // Goes from the last drawn canvas to the first, so the front of the result is the topmost
    // graphic on screen.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    {
        (*it)->Layout();
        // Canvas::Raycast only appends, so leftovers would be credited to the next canvas.
        found.clear();
        (*it)->Raycast(screen, found);
        for (Graphic* g : found)
            hits.push_back({g, *it});
    }
    return hits;
}

void CanvasSystem::SetFocus(InputField* field)
{
    InputField* old = _focused.Get();
    // The new focus is in place before the old field is deactivated, so code run by the
    // deactivation already sees it. Focusing the same field again doesn't deactivate it.
    _focused.Reset(field);
    if (Input* input = Input::TryOf(_engine)) input->SetTextFocus(field != nullptr);
    if (old && old != field) old->DeactivateInputField();
}

// Returns null both when nothing is hit, leaving scale and hit untouched, and when the hit has no
// press handler at or above it. In the second case hit is still set, so a drag can start there.
GameObject* CanvasSystem::PressTargetAt(glm::vec2 screen, float& scale, GameObject** hit)
{
    const auto hits = Raycast(screen);
    if (hits.empty()) return nullptr;
    scale = hits.front().Owner->ScaleFactor();
    if (hit) *hit = &hits.front().Target->Owner();
    // The topmost target decides: it or the nearest object above it that handles presses.
    for (GameObject* o = &hits.front().Target->Owner(); o; o = o->Parent())
    {
        if (HandlesPresses(*o)) return o;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

PointerEventData CanvasSystem::DataFor(const Press& press, glm::vec2 position) const
{
    PointerEventData d;
    d.PointerId = press.PointerId;
    d.Position = position;
    d.PressPosition = press.PressPosition;
    // Movement since the press's last recorded position, not since its start: pressed at 100, last
    // at 110 and now at 115 gives 5.
    d.Delta = position - press.Last;
    d.CanvasScale = press.Scale;
    d.Synthetic = press.Synthetic;
    return d;
}

template <class F> void CanvasSystem::ForHandlers(GameObject* object, const char* hook, F&& call)
{
    if (!object) return;
    // Handlers are gathered as refs before any is called, because a call may add or destroy
    // components. One destroyed by an earlier call gives null and is skipped.
    std::vector<Ref<Component>> handlers;
    for (auto& c : object->Components())
        if (c->IsAlive() && c->Enabled() && dynamic_cast<IPointerHandler*>(c.get()))
            handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (Component* c = h.Get())
            _engine.Invoke(*c, hook, [&] { call(*dynamic_cast<IPointerHandler*>(c)); });
}

void CanvasSystem::Dispatch(const std::vector<PointerEvent>& events)
{
    for (const PointerEvent& e : events)
    {
        switch (e.Kind)
        {
        case PointerEventKind::Down:
            Down(e);
            break;
        case PointerEventKind::Move:
            Move(e);
            break;
        case PointerEventKind::Up:
            Up(e);
            break;
        }
    }
}

void CanvasSystem::Down(const PointerEvent& e)
{
    // A pointer id has at most one press; a second down without an up replaces the old one, and
    // its handlers get no up event.
    std::erase_if(_presses, [&](const Press& p) { return p.PointerId == e.PointerId; });
    Press press;
    press.PointerId = e.PointerId;
    press.PressPosition = press.Last = e.Position;
    press.Synthetic = e.Synthetic;
    GameObject* hit = nullptr;
    GameObject* target = PressTargetAt(e.Position, press.Scale, &hit);
    press.Target.Reset(target);
    press.Hit.Reset(hit);
    // Pressing anywhere but on the focused field takes its focus away, though synthetic presses
    // leave it alone.
    if (InputField* field = Focused(); field && &field->Owner() != target && !e.Synthetic) SetFocus(nullptr);
    // Kept even with no target, so that a later move can still start a drag from the object that
    // was hit.
    _presses.push_back(press);
    const PointerEventData data = DataFor(press, e.Position);
    ForHandlers(target, "OnPointerDown", [&](IPointerHandler& h) { h.OnPointerDown(data); });
}

void CanvasSystem::Move(const PointerEvent& e)
{
    auto it = std::find_if(_presses.begin(), _presses.end(),
                           [&](const Press& p) { return p.PointerId == e.PointerId; });
    if (it == _presses.end()) return;
    // Measured from where the press began, so slow movement adds up until it counts as a drag. If
    // no drag handler is found, each further move past the threshold looks again.
    if (!it->Dragging && glm::distance(e.Position, it->PressPosition) >= DRAG_THRESHOLD)
    {
        // Starts from the object hit rather than the press target, as the handler may sit above or
        // below that target.
        if (Component* drag = DragHandlerFrom(it->Hit.Get()))
        {
            it->Dragging = true;
            it->Drag.Reset(drag);
            // A drag taken over by something else (a list under a button) is no click.
            if (&drag->Owner() != it->Target.Get()) it->ClickEligible = false;
            const PointerEventData data = DataFor(*it, e.Position);
            _engine.Invoke(*drag, "OnBeginDrag",
                           [&] { dynamic_cast<IDragHandler*>(drag)->OnBeginDrag(data); });
        }
    }
    if (it->Dragging)
        if (Component* drag = it->Drag.Get())
        {
            const PointerEventData data = DataFor(*it, e.Position);
            _engine.Invoke(*drag, "OnDrag", [&] { dynamic_cast<IDragHandler*>(drag)->OnDrag(data); });
        }
    // Handlers may have started or ended other presses; find this one again.
    it = std::find_if(_presses.begin(), _presses.end(),
                      [&](const Press& p) { return p.PointerId == e.PointerId; });
    // Updated after the handlers have run, so their delta is measured from the previous position.
    if (it != _presses.end()) it->Last = e.Position;
}

void CanvasSystem::Up(const PointerEvent& e)
{
    auto it = std::find_if(_presses.begin(), _presses.end(),
                           [&](const Press& p) { return p.PointerId == e.PointerId; });
    if (it == _presses.end()) return;
    // Copied and removed before any handler runs, so handlers that change the list of presses
    // can't disturb this one. They are called in the order up, end of drag, click.
    const Press press = *it;
    _presses.erase(it);
    const PointerEventData data = DataFor(press, e.Position);
    GameObject* target = press.Target.Get();
    ForHandlers(target, "OnPointerUp", [&](IPointerHandler& h) { h.OnPointerUp(data); });
    if (press.Dragging)
        if (Component* drag = press.Drag.Get())
            _engine.Invoke(*drag, "OnEndDrag", [&] { dynamic_cast<IDragHandler*>(drag)->OnEndDrag(data); });
    if (!target || !press.ClickEligible) return;
    float scale = 1.f;
    // A click needs the release over the same target, so the point is tested again with a new
    // layout. Pressing a button and releasing elsewhere sends the up event but no click.
    if (PressTargetAt(e.Position, scale) == target)
        ForHandlers(target, "OnPointerClick", [&](IPointerHandler& h) { h.OnPointerClick(data); });
}
} // namespace engine::ui
