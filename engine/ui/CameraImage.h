#pragma once
// Shows what a camera renders: a 3D view inside the interface. The camera renders into an image of its
// own made here, and renders only while this image is shown (it is switched off with it).
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine::render
{
class RenderTarget;
}

namespace engine::ui
{
class CameraImage : public Graphic
{
    ENGINE_TYPE(CameraImage, Graphic)
public:
    void BindFields(FieldReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void Populate(const GraphicContext& context, DrawList& out) override;

    const std::shared_ptr<render::RenderTarget>& Target() const { return _target; }

    Ref<render::Camera> Source;
    // The rendered image's pixels: twice the shown size keeps edges smooth without multisampling.
    glm::vec2 TextureSize{128, 128};
    Color ImageColor = Color::White();

private:
    std::shared_ptr<render::RenderTarget> _target;
};
} // namespace engine::ui
