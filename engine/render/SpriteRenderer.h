#pragma once
// A textured quad in the world, Size world units across, centred on its object; drawn with the "Sprite"
// shader unless given another material.
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine::render
{
class SpriteRenderer : public Renderer
{
    ENGINE_TYPE(SpriteRenderer, Renderer)
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}
    // "sprite": a texture asset path.
    void BindFields(FieldReader& r) override;

    std::shared_ptr<Texture> Sprite;
    Color Tint = Color::White();
    glm::vec2 Size{1.0f, 1.0f};
    bool FlipX = false;
    bool FlipY = false;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;
};
} // namespace engine::render
