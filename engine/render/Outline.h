#pragma once
// Outlines the renderer on its object. While enabled it appends two materials to that renderer: a mask that
// marks the object's pixels in the stencil, then a fill that draws the widened shape around them in the
// outline colour. Disabling removes both again.
#include "engine/Object.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine::render
{
class Renderer;

class Outline : public Component
{
    ENGINE_TYPE(Outline, Component)
public:
    enum class Mode
    {
        OutlineAll,
        OutlineVisible,
        OutlineHidden,
        OutlineAndSilhouette,
        SilhouetteOnly,
    };

    Outline();
    void BindFields(FieldReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Mode OutlineMode() const { return _mode; }
    void SetOutlineMode(Mode mode);
    Color OutlineColor() const { return _color; }
    void SetOutlineColor(const Color& color);
    // World units.
    float OutlineWidth() const { return _width; }
    void SetOutlineWidth(float width);
    // Set when a property changed; the materials are brought up to date on the next update.
    bool NeedsRefresh = true;

    const std::shared_ptr<Material>& MaskMaterial() const { return _mask; }
    const std::shared_ptr<Material>& FillMaterial() const { return _fill; }
    void SetFillRenderQueue(int queue);
    // Applies the properties to the materials now.
    void Refresh();

private:
    Renderer* _renderer = nullptr;
    std::shared_ptr<Material> _mask;
    std::shared_ptr<Material> _fill;
    Mode _mode = Mode::OutlineAll;
    Color _color = Color::White();
    float _width = 0.02f;
};
} // namespace engine::render
