#include "engine/ui/CameraImage.h"

#include "engine/Fields.h"
#include "engine/render/RenderTarget.h"

#include <algorithm>

namespace engine::ui
{
ENGINE_REGISTER(CameraImage, "engine.ui.CameraImage")

void CameraImage::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Camera", Source);
    r.Field("TextureSize", TextureSize);
    r.Field("Color", ImageColor);
}

void CameraImage::OnEnable()
{
    render::Camera* camera = Source.Get();
    if (!camera) return;
    if (!_target)
    {
        _target = std::make_shared<render::RenderTarget>(std::max(1, int(TextureSize.x)),
                                                         std::max(1, int(TextureSize.y)));
        // Only the GPU reads it: no copy back to memory every frame.
        _target->CpuCopy = false;
    }
    // Set before the camera is on, so it never draws a frame onto the screen.
    camera->TargetTexture = _target;
    camera->SetEnabled(true);
}

void CameraImage::OnDisable()
{
    if (render::Camera* camera = Source.Get()) camera->SetEnabled(false);
}

void CameraImage::Populate(const GraphicContext& context, DrawList& out)
{
    const glm::vec4 color = FinalColor(ImageColor, context);
    if (!_target || color.a <= 0.f || context.Area.Width <= 0.f || context.Area.Height <= 0.f) return;
    out.Items.push_back(
        MakeQuad(context.Area.Min(), context.Area.Max(), glm::vec4(0, 0, 1, 1), color, context.Clip));
    out.Items.back().Target = _target.get();
}
} // namespace engine::ui
