/*
 * Turns an image into textured quads on the draw list. Populate picks one of three paths: a single
 * quad, up to nine quads for a sliced sprite with borders, or a filled part made of one cut quad
 * or a fan of triangles. The paths cut screen positions and texture coordinates together, so the
 * picture stays in place. Without a sprite the texture is null and a plain colour is drawn.
 */
#include "engine/ui/Image.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <algorithm>
#include <array>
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
    // Texture is a fallback: it is read just when Sprite gave no name.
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
    // A sliced image without a sprite or borders falls through to the single stretched quad.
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
    // Borders of 30 and 30 in a width of 40 give k = 2/3, so both become 20 and the middle column
    // has no width.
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
    // The size of one sprite pixel in texture coordinates. Without a usable texture the sprite's
    // own rectangle gives the size, held to at least 1 so the division is defined.
    const glm::vec2 texel =
        _sprite->Texture && _sprite->Texture->Width() > 0
            ? glm::vec2(1.f / _sprite->Texture->Width(), 1.f / _sprite->Texture->Height())
            : glm::vec2(1.f / std::max(1.f, _sprite->Rect.z), 1.f / std::max(1.f, _sprite->Rect.w));
    const float xs[4] = {a.X, a.X + b.x, a.X + a.Width - b.z, a.X + a.Width};
    const float ys[4] = {a.Y, a.Y + b.y, a.Y + a.Height - b.w, a.Y + a.Height};
    // The texture is cut at the full border even when the screen border shrank, so a small corner
    // shows all its art squeezed, not cropped.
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
        // The edge opposite the origin moves, and the texture is cut by the same share so the
        // picture is uncovered, not squeezed. A width of 200 at amount 0.25 from the right keeps
        // the last 50 pixels.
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
        // With y down, filling from the top keeps min.y and moves the lower edge.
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
        // A fan from the centre: the edge point where the sweep starts, the corners it passes and
        // the point where it stops. Worked out in the unit square so the covered share of the
        // rectangle equals the amount whatever its shape; angles run clockwise on screen from up.
        constexpr float TAU = 2.f * std::numbers::pi_v<float>;
        const float starts[4] = {0.5f * TAU, 0.25f * TAU, 0.f, 0.75f * TAU};
        const float start = starts[std::clamp(FillOrigin, 0, 3)];
        const float dir = FillClockwise ? 1.f : -1.f;
        auto edge = [](float angle)
        {
            const glm::vec2 d(std::sin(angle), -std::cos(angle));
            // Stretches the direction until its longer component is 0.5, which lands on the
            // square's edge. At 45 degrees d is about (0.707, -0.707), t is 0.707 and the point is
            // the corner (1, 0).
            const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
            return glm::vec2(0.5f) + d * t;
        };
        // Six is the most needed: the start, four corners and the stop.
        std::array<glm::vec2, 6> points;
        std::array<float, 6> along{};
        std::size_t count = 0;
        points[count++] = edge(start);
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
        {
            const float angle = std::atan2(p.x - 0.5f, 0.5f - p.y);
            // How far the sweep travels to reach this corner, from 0 up to a full turn; the two
            // added turns keep fmod's argument positive. Clockwise from the top, (1, 0) lies at
            // 1/8 turn, (1, 1) at 3/8 and (0, 1) at 5/8, so an amount of 0.5 passes the first two.
            const float a = std::fmod((angle - start) * dir + 2.f * TAU, TAU);
            if (a > 0.f && a < amount * TAU)
            {
                // Insertion by sweep position; at most four corners.
                std::size_t i = count++;
                // Stopping at 1 keeps the start point in slot 0.
                for (; i > 1 && along[i - 1] > a; --i)
                {
                    points[i] = points[i - 1];
                    along[i] = along[i - 1];
                }
                points[i] = p;
                along[i] = a;
            }
        }
        // At amount 1 the stop falls back on the start, and the five triangles close the fan.
        points[count++] = edge(start + dir * amount * TAU);
        auto screen = [&](glm::vec2 t) { return a.Min() + t * a.Size(); };
        auto uvAt = [&](glm::vec2 t)
        { return glm::vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y); };
        const glm::vec2 c(0.5f);
        for (std::size_t i = 0; i + 1 < count; ++i)
        {
            DrawItem& d = out.Items.emplace_back();
            d.Corners = {screen(c), screen(points[i]), screen(points[i + 1]), screen(points[i + 1])};
            d.Uvs = {uvAt(c), uvAt(points[i]), uvAt(points[i + 1]), uvAt(points[i + 1])};
            d.Color = color;
            d.Clip = context.Clip;
            d.Texture = texture;
        }
        // The fan has added its own items, so the quad after the switch must not be added too.
        return;
    }
    }
    out.Items.push_back(MakeQuad(min, max, fuv, color, context.Clip));
    out.Items.back().Texture = texture;
}
} // namespace engine::ui
