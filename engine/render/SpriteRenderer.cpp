/*
 * Reads a sprite's texture path, tint, size and flips from its fields, and makes the material that
 * names the "Sprite" shader.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/RenderSystem.h"

namespace engine::render
{
ENGINE_REGISTER(SpriteRenderer, "engine.SpriteRenderer")

void SpriteRenderer::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    std::string path;
    r.Field("sprite", path);
    // An empty path skips the load, so Sprite keeps the texture it already had.
    if (!path.empty()) Sprite = Engine::Current().System<RenderSystem>().LoadTexture(path);
    r.Field("color", Tint);
    r.Field("size", Size);
    r.Field("flipX", FlipX);
    r.Field("flipY", FlipY);
}

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() const
{
    return std::make_shared<Material>("Sprite", "Sprite");
}
} // namespace engine::render
