#pragma once
// Sprites: rectangles of a texture, with 9-slice borders. A sprite sheet is a data asset naming its
// texture and its sprites:
//   {"type": "engine.ui.SpriteSheet", "Texture": "Sprites/Ui",
//    "Sprites": [{"Name": "button", "Rect": [0, 0, 64, 64], "Border": [16, 16, 16, 16]}]}
// Rect is x, y, width, height in texture pixels from the top-left; Border is left, top, right, bottom.
#include "engine/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/TextLayout.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine::ui
{
struct Sprite
{
    std::string Name;
    std::shared_ptr<const render::Image> Texture;
    glm::vec4 Rect{0.f};
    glm::vec4 Border{0.f};

    void BindFields(FieldReader& r);
    // u0, v0, u1, v1; the whole texture when it has no size.
    glm::vec4 Uv() const;
    // A sprite covering a whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<const render::Image> texture);
};

class SpriteSheet : public DataAsset
{
    ENGINE_TYPE(SpriteSheet, DataAsset)
public:
    void BindFields(FieldReader& r) override;

    std::shared_ptr<const render::Image> Texture;
    std::vector<std::shared_ptr<Sprite>> Sprites;

    std::shared_ptr<const Sprite> Find(const std::string& name) const;
    // For inline sprites in texts; the name is the sheet's asset name.
    render::SpriteSheetInfo Info() const;
    void SetTexture(std::shared_ptr<const render::Image> texture);
};

// "Sprites/Ui#button": a sprite of a sheet; a plain texture path is a sprite of the whole texture.
std::shared_ptr<const Sprite> LoadSprite(Assets& assets, const std::string& reference);
} // namespace engine::ui
