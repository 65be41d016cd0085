/*
 * Turns the object tree under a canvas into flat lists of nodes and graphics, then draws or
 * hit-tests from those lists. Layout walks the tree parent first, passing down area, clip, alpha
 * and raycast blocking, all in canvas units. Populate lays out afresh and converts to screen
 * pixels, while Raycast goes the other way and brings the point into canvas units, relying on the
 * lists and scale the last layout left.
 */
#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"

#include <cmath>

namespace engine::ui
{
ENGINE_REGISTER(Canvas, "engine.ui.Canvas")

void Canvas::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("ReferenceResolution", ReferenceResolution);
    r.Field("ScreenMatchMode", ScreenMatchMode);
    r.Field("MatchWidthOrHeight", MatchWidthOrHeight);
    r.Field("SortOrder", SortOrder);
}

void Canvas::OnEnable()
{
    CanvasSystem::Of(GetEngine()).Register(this);
}

void Canvas::OnDisable()
{
    if (auto* system = CanvasSystem::TryOf(GetEngine())) system->Unregister(this);
}

float Canvas::ScaleFactor() const
{
    const ScreenState& screen = GetEngine().Screen();
    // Without a usable reference or screen size the ratios below would be zero, infinite or
    // undefined; 1 also keeps the divisions by the scale valid.
    if (ReferenceResolution.x <= 0.f || ReferenceResolution.y <= 0.f || screen.Width <= 0 ||
        screen.Height <= 0)
        return 1.f;
    // Blending logarithms treats doubling and halving as equal and opposite: ratios of 2 and 0.5
    // become 1 and -1, and an even blend gives 0, a scale of 1. Averaging the ratios directly
    // would give 1.25.
    const float byWidth = std::log2(static_cast<float>(screen.Width) / ReferenceResolution.x);
    const float byHeight = std::log2(static_cast<float>(screen.Height) / ReferenceResolution.y);
    if (ScreenMatchMode == ScaleMode::Expand) return std::exp2(std::min(byWidth, byHeight));
    return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(MatchWidthOrHeight, 0.f, 1.f));
}

Rect Canvas::CanvasRect() const
{
    const ScreenState& screen = GetEngine().Screen();
    const float s = ScaleFactor();
    // A 1080x2400 screen at scale 2 is a canvas of 540x1200 units.
    return {0, 0, static_cast<float>(screen.Width) / s, static_cast<float>(screen.Height) / s};
}

void Canvas::Layout()
{
    _nodes.clear();
    _graphics.clear();
    _scale = ScaleFactor();
    const Rect full = CanvasRect();
    _safeArea = SafeAreaRect();
    if (Owner().ActiveInHierarchy()) Walk(Owner(), full, full, 1.f, true, true);
}

Rect Canvas::SafeAreaRect() const
{
    const ScreenState& screen = GetEngine().Screen();
    const float s = ScaleFactor();
    const Rect full = CanvasRect();
    return {screen.SafeLeft / s, screen.SafeTop / s, full.Width - (screen.SafeLeft + screen.SafeRight) / s,
            full.Height - (screen.SafeTop + screen.SafeBottom) / s};
}

Rect Canvas::PlaceNow(const GameObject& object) const
{
    // Collected from the object upwards but placed from the top down, since each rectangle is
    // worked out from its parent's. The canvas's own object is left out because the starting area
    // covers it.
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o && o != &Owner(); o = o->Parent())
        chain.push_back(o);
    // As Walk places them: a safe area takes the screen's safe rectangle, the root fills the canvas.
    Rect area = Owner().GetComponent<SafeArea>() ? SafeAreaRect() : CanvasRect();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if ((*it)->GetComponent<SafeArea>())
            area = SafeAreaRect();
        else if (auto* rt = (*it)->GetComponent<RectTransform>())
            area = rt->Place(area);
    }
    return area;
}

void Canvas::Walk(GameObject& object, const Rect& parent, const Rect& clip, float alpha, bool blocks,
                  bool isRoot)
{
    Rect area = parent;
    RectTransform* rt = nullptr;
    // Alpha and blocking are by-value parameters, so a group affects this object and its branch
    // but not its siblings. Nested alphas multiply, 0.5 inside 0.5 giving 0.25, and once a group
    // stops blocking, no group below can turn it on again.
    for (auto& c : object.Components())
    {
        if (!c->IsAlive()) continue;
        if (auto* r = dynamic_cast<RectTransform*>(c.get()))
            rt = r;
        else if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->Enabled())
        {
            alpha *= g->Alpha;
            blocks = blocks && g->BlocksRaycasts;
        }
    }
    // A safe area wins over the object's own rect transform, and the root keeps the full canvas
    // whatever its transform says. PlaceNow must follow the same rules.
    if (object.GetComponent<SafeArea>())
        area = _safeArea;
    else if (rt && !isRoot)
        area = rt->Place(parent);
    if (rt) rt->SetLaidOut(area);

    // Graphics refer to their node by index because the vector may reallocate as children are
    // added. Adding the node before visiting the children draws parents beneath them.
    const std::size_t index = _nodes.size();
    _nodes.push_back({&object, area, clip, alpha, blocks});
    for (auto& c : object.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsAlive() && g->Enabled())
            _graphics.push_back({g, index});

    Rect childClip = clip;
    // Only the children's clip is narrowed; the object's own graphics, already recorded, keep the
    // clip it was given.
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->Enabled())
        childClip = clip.Intersect(area);
    for (auto& child : object.Children())
        if (child->ActiveSelf() && child->IsAlive()) Walk(*child, area, childClip, alpha, blocks, false);
}

void Canvas::Populate(DrawList& out)
{
    Layout();
    for (const DrawnGraphic& dg : _graphics)
    {
        const Node& node = _nodes[dg.Node];
        GraphicContext context;
        context.Area = node.Area.Scaled(_scale);
        const Rect clip = node.Clip.Scaled(_scale);
        context.Clip = {clip.X, clip.Y, clip.X + clip.Width, clip.Y + clip.Height};
        context.Scale = _scale;
        context.Alpha = node.Alpha;
        dg.Target->Populate(context, out);
    }
}

void Canvas::Raycast(glm::vec2 screen, std::vector<Graphic*>& hits) const
{
    // Walks the draw order backwards so the topmost graphic comes first. A point inside a graphic
    // but outside its clip misses, as that part isn't visible.
    const glm::vec2 p = screen / _scale;
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it)
    {
        const Node& node = _nodes[it->Node];
        if (it->Target->RaycastTarget && node.BlocksRaycasts && node.Area.Contains(p) &&
            node.Clip.Contains(p))
            hits.push_back(it->Target);
    }
}
} // namespace engine::ui
