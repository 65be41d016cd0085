/*
 * Describes rectangles of a texture and finds them by name in a sheet. A sheet builds its sprites
 * from fields, then hands its one texture to each of them, so a sprite can be drawn without its
 * sheet. LoadSprite picks between a sheet entry and a whole texture by the form of the reference.
 */
#include "engine/ui/Sprite.h"

#include "engine/Fields.h"

namespace engine::ui
{
ENGINE_REGISTER(SpriteSheet, "engine.ui.SpriteSheet")

void Sprite::BindFields(FieldReader& r)
{
    r.Field("Name", Name);
    r.Field("Rect", Rect);
    r.Field("Border", Border);
}

glm::vec4 Sprite::Uv() const
{
    if (!Texture || Texture->Width() == 0 || Texture->Height() == 0 || Rect.z <= 0 || Rect.w <= 0)
        return {0, 0, 1, 1};
    const float w = static_cast<float>(Texture->Width()), h = static_cast<float>(Texture->Height());
    // In a 256 by 128 texture, the Rect 64, 0, 64, 64 gives 0.25, 0, 0.5, 0.5.
    return {Rect.x / w, Rect.y / h, (Rect.x + Rect.z) / w, (Rect.y + Rect.w) / h};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<const render::Image> texture)
{
    auto s = std::make_shared<Sprite>();
    // The size is read before the pointer is moved away below.
    if (texture)
        s->Rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    s->Texture = std::move(texture);
    return s;
}

void SpriteSheet::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    // Without this field the present sprites are kept; with it they are replaced by new objects.
    if (r.Has("Sprites"))
    {
        std::vector<Sprite> defs;
        r.Field("Sprites", defs);
        Sprites.clear();
        for (auto& d : defs)
            Sprites.push_back(std::make_shared<Sprite>(std::move(d)));
    }
    std::string texture;
    r.Field("Texture", texture);
    if (!texture.empty())
    {
        if (!r.Context() || !r.Context()->AssetStore) throw FieldError("no asset store to load " + texture);
        SetTexture(render::Image::LoadAsset(*r.Context()->AssetStore, texture));
    }
    else
        SetTexture(Texture);
}

void SpriteSheet::SetTexture(std::shared_ptr<const render::Image> texture)
{
    Texture = std::move(texture);
    for (auto& s : Sprites)
        if (s) s->Texture = Texture;
}

std::shared_ptr<const Sprite> SpriteSheet::Find(const std::string& name) const
{
    // With duplicate names, the first sprite wins.
    for (auto& s : Sprites)
        if (s && s->Name == name) return s;
    return nullptr;
}

render::SpriteSheetInfo SpriteSheet::Info() const
{
    render::SpriteSheetInfo info;
    info.Name = Name();
    // Keeps the order of Sprites, since Text uses the layout's sprite index on that list. The
    // number is width over height: 64 by 32 gives 2.
    for (auto& s : Sprites)
        info.Sprites.push_back({s->Name, s->Rect.w > 0 ? s->Rect.z / s->Rect.w : 1.f});
    return info;
}

std::shared_ptr<const Sprite> LoadSprite(Assets& assets, const std::string& reference)
{
    const auto hash = reference.find('#');
    if (hash == std::string::npos) return Sprite::FromTexture(render::Image::LoadAsset(assets, reference));
    auto sheet = assets.Load<SpriteSheet>(reference.substr(0, hash));
    auto sprite = sheet->Find(reference.substr(hash + 1));
    if (!sprite)
        throw AssetError("No sprite " + reference.substr(hash + 1) + " in " + reference.substr(0, hash));
    return sprite;
}
} // namespace engine::ui
