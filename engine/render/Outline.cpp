/*
 * Builds the two extra material passes that draw a rim around an object and lends them to the
 * renderer beside it. A change of mode, colour or width only marks the state stale; Refresh turns
 * it into shader values, from Update or on enabling. Both materials live as long as the component,
 * so enabling and disabling only edits the renderer's list.
 */
#include "engine/render/Outline.h"

#include "engine/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"

#include <algorithm>

namespace engine::render
{
ENGINE_REGISTER(Outline, "engine.Outline")

Outline::Outline()
    : _mask(std::make_shared<Material>("OutlineMask", "OutlineMask")),
      _fill(std::make_shared<Material>("OutlineFill", "OutlineFill"))
{
}

void Outline::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    int mode = int(_mode);
    r.Field("outlineMode", mode);
    // Brings a number from outside into the enum's range: 9 becomes SilhouetteOnly, -1 becomes
    // OutlineAll. This relies on SilhouetteOnly staying the last enumerator.
    _mode = Mode(std::clamp(mode, 0, int(Mode::SilhouetteOnly)));
    r.Field("outlineColor", _color);
    r.Field("outlineWidth", _width);
    NeedsRefresh = true;
}

void Outline::SetOutlineMode(Mode mode)
{
    _mode = mode;
    NeedsRefresh = true;
}

void Outline::SetOutlineColor(const Color& color)
{
    _color = color;
    NeedsRefresh = true;
}

void Outline::SetOutlineWidth(float width)
{
    _width = width;
    NeedsRefresh = true;
}

void Outline::SetFillRenderQueue(int queue)
{
    _fill->RenderQueue = queue;
}

void Outline::OnEnable()
{
    _renderer = GetComponent<Renderer>();
    if (!_renderer) return;
    Refresh();
    // Mask before fill: with equal queues DrawList keeps a renderer's material order, so the
    // stencil is marked before the fill draws.
    _renderer->Materials.push_back(_mask);
    _renderer->Materials.push_back(_fill);
}

void Outline::OnDisable()
{
    if (!_renderer || !_renderer->IsAlive()) return;
    auto& list = _renderer->Materials;
    // Matches by pointer, so other materials added in the meantime stay.
    std::erase_if(list, [this](const std::shared_ptr<Material>& m) { return m == _mask || m == _fill; });
    _renderer = nullptr;
}

void Outline::Update()
{
    if (NeedsRefresh) Refresh();
}

void Outline::Refresh()
{
    NeedsRefresh = false;
    // Depth tests for the mask and the fill: which parts of the shape are marked, and where the rim shows.
    DepthTest mask = DepthTest::Always, fill = DepthTest::Always;
    float maskWidth = 0, fillWidth = _width;
    switch (_mode)
    {
    case Mode::OutlineAll:
        break;
    case Mode::OutlineVisible:
        mask = fill = DepthTest::LessEqual;
        break;
    case Mode::OutlineHidden:
        // The mask still marks the whole shape, while the fill passes only behind something
        // nearer.
        fill = DepthTest::Greater;
        break;
    case Mode::OutlineAndSilhouette:
        // Only the visible part is masked, so the fill covers the hidden part as well as the rim.
        mask = DepthTest::LessEqual;
        break;
    case Mode::SilhouetteOnly:
        // The hidden part of the shape itself, no rim.
        mask = DepthTest::LessEqual;
        fill = DepthTest::Greater;
        fillWidth = 0;
        break;
    }
    _mask->SetFloat("_ZTest", float(mask));
    _mask->SetFloat("_OutlineWidth", maskWidth);
    _fill->SetFloat("_ZTest", float(fill));
    _fill->SetFloat("_OutlineWidth", fillWidth);
    _fill->SetColor("_OutlineColor", _color);
}
} // namespace engine::render
