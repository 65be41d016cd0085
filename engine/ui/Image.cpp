#include "engine/ui/Image.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui
{
ENGINE_REGISTER(Image, "engine.ui.Image")

void Image::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Color", ImageColor);
    r.Field("ImageType", Kind);
    r.Field("FillMethod", Method);
    r.Field("FillOrigin", FillOrigin);
    r.Field("FillAmount", FillAmount);
    r.Field("FillClockwise", FillClockwise);
    std::string sprite;
    r.Field("Sprite", sprite);
    if (sprite.empty()) r.Field("Texture", sprite);
    if (!sprite.empty())
    {
        if (!r.Context() || !r.Context()->AssetStore) throw FieldError("no asset store to load " + sprite);
        _sprite = LoadSprite(*r.Context()->AssetStore, sprite);
    }
}

void Image::Populate(const GraphicContext& context, DrawList& out)
{
    const glm::vec4 color = FinalColor(ImageColor, context);
    if (color.a <= 0.f || context.Area.Width <= 0.f || context.Area.Height <= 0.f) return;
    if (Kind == ImageType::Sliced && _sprite && _sprite->Border != glm::vec4(0.f))
        PopulateSliced(context, color, out);
    else if (Kind == ImageType::Filled)
        PopulateFilled(context, color, out);
    else
    {
        out.Items.push_back(MakeQuad(context.Area.Min(), context.Area.Max(),
                                     _sprite ? _sprite->Uv() : glm::vec4(0, 0, 1, 1), color, context.Clip));
        out.Items.back().Texture = _sprite ? _sprite->Texture.get() : nullptr;
    }
}

void Image::PopulateSliced(const GraphicContext& context, glm::vec4 color, DrawList& out) const
{
    const Rect& a = context.Area;
    const glm::vec4 uv = _sprite->Uv();
    // Borders are sprite pixels, one per canvas unit; they shrink together when the rectangle is
    // smaller than both borders.
    glm::vec4 b = _sprite->Border * context.Scale;
    if (b.x + b.z > a.Width)
    {
        const float k = a.Width / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > a.Height)
    {
        const float k = a.Height / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const glm::vec2 texel =
        _sprite->Texture && _sprite->Texture->Width() > 0
            ? glm::vec2(1.f / _sprite->Texture->Width(), 1.f / _sprite->Texture->Height())
            : glm::vec2(1.f / std::max(1.f, _sprite->Rect.z), 1.f / std::max(1.f, _sprite->Rect.w));
    const float xs[4] = {a.X, a.X + b.x, a.X + a.Width - b.z, a.X + a.Width};
    const float ys[4] = {a.Y, a.Y + b.y, a.Y + a.Height - b.w, a.Y + a.Height};
    const float us[4] = {uv.x, uv.x + _sprite->Border.x * texel.x, uv.z - _sprite->Border.z * texel.x, uv.z};
    const float vs[4] = {uv.y, uv.y + _sprite->Border.y * texel.y, uv.w - _sprite->Border.w * texel.y, uv.w};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            if (xs[col + 1] - xs[col] <= 0.f || ys[row + 1] - ys[row] <= 0.f) continue;
            out.Items.push_back(MakeQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]},
                                         {us[col], vs[row], us[col + 1], vs[row + 1]}, color, context.Clip));
            out.Items.back().Texture = _sprite->Texture.get();
        }
}

void Image::PopulateFilled(const GraphicContext& context, glm::vec4 color, DrawList& out) const
{
    const float amount = std::clamp(FillAmount, 0.f, 1.f);
    if (amount <= 0.f) return;
    const Rect& a = context.Area;
    const glm::vec4 uv = _sprite ? _sprite->Uv() : glm::vec4(0, 0, 1, 1);
    const render::Image* texture = _sprite ? _sprite->Texture.get() : nullptr;
    glm::vec2 min = a.Min(), max = a.Max();
    glm::vec4 fuv = uv;
    switch (Method)
    {
    case FillMethod::Horizontal:
        if (FillOrigin == 1)
        {
            min.x = max.x - a.Width * amount;
            fuv.x = uv.z - (uv.z - uv.x) * amount;
        }
        else
        {
            max.x = min.x + a.Width * amount;
            fuv.z = uv.x + (uv.z - uv.x) * amount;
        }
        break;
    case FillMethod::Vertical:
        if (FillOrigin == 1)
        {
            max.y = min.y + a.Height * amount;
            fuv.w = uv.y + (uv.w - uv.y) * amount;
        }
        else
        {
            min.y = max.y - a.Height * amount;
            fuv.y = uv.w - (uv.w - uv.y) * amount;
        }
        break;
    case FillMethod::Radial360:
    {
        // A fan from the centre: the boundary point where the sweep starts, the corners it passes,
        // and the point where it stops. Angles run clockwise on screen from straight up.
        constexpr float TAU = 2.f * std::numbers::pi_v<float>;
        const glm::vec2 c = a.Center(), half = a.Size() * 0.5f;
        const float starts[4] = {0.5f * TAU, 0.25f * TAU, 0.f, 0.75f * TAU};
        const float start = starts[std::clamp(FillOrigin, 0, 3)];
        const float dir = FillClockwise ? 1.f : -1.f;
        auto edge = [&](float angle)
        {
            const glm::vec2 d(std::sin(angle), -std::cos(angle));
            const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
            const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
            return c + d * std::min(tx, ty);
        };
        std::vector<glm::vec2> points{edge(start)};
        struct Corner
        {
            float Along;
            glm::vec2 P;
        };
        std::vector<Corner> corners;
        for (glm::vec2 p : {a.Min(), glm::vec2(a.X + a.Width, a.Y), a.Max(), glm::vec2(a.X, a.Y + a.Height)})
        {
            const glm::vec2 d = p - c;
            float angle = std::atan2(d.x, -d.y);
            float along = std::fmod((angle - start) * dir + 2.f * TAU, TAU);
            if (along > 0.f && along < amount * TAU) corners.push_back({along, p});
        }
        std::sort(corners.begin(), corners.end(),
                  [](const Corner& l, const Corner& r) { return l.Along < r.Along; });
        for (const Corner& k : corners)
            points.push_back(k.P);
        points.push_back(edge(start + dir * amount * TAU));
        auto uvAt = [&](glm::vec2 p)
        {
            const glm::vec2 t = (p - a.Min()) / a.Size();
            return glm::vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
        {
            DrawItem d;
            d.Corners = {c, points[i], points[i + 1], points[i + 1]};
            d.Uvs = {uvAt(c), uvAt(points[i]), uvAt(points[i + 1]), uvAt(points[i + 1])};
            d.Color = color;
            d.Clip = context.Clip;
            d.Texture = texture;
            out.Items.push_back(d);
        }
        return;
    }
    }
    out.Items.push_back(MakeQuad(min, max, fuv, color, context.Clip));
    out.Items.back().Texture = texture;
}
} // namespace engine::ui
