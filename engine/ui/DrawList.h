#pragma once
// What a canvas asks to be drawn: textured quads in screen pixels (y down), in draw order, grouped
// into batches that share a texture and a clip rectangle. Both the headless recorder and the window
// backend read this; nothing here knows how it is drawn.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace engine::render
{
class Image;
class FontAtlas;
class RenderTarget;
} // namespace engine::render

namespace engine::ui
{
struct DrawItem
{
    // Bottom-left, top-left, top-right, bottom-right, as the text layout gives glyph corners. A
    // triangle repeats its last corner.
    std::array<glm::vec2, 4> Corners{};
    // Texture coordinates of the corners, v down (0 is the image's top row).
    std::array<glm::vec2, 4> Uvs{};
    glm::vec4 Color{1.f};
    // A sprite's or texture's pixels (RGBA); null with no Atlas: a plain colour.
    const render::Image* Texture = nullptr;
    // Glyphs: a single-channel coverage atlas tinted by Color.
    const render::FontAtlas* Atlas = nullptr;
    // What a camera rendered this frame (its GPU image; v down as for textures).
    const render::RenderTarget* Target = nullptr;
    // Scissor rectangle: x0, y0, x1, y1 in screen pixels.
    glm::vec4 Clip{0.f};
};

struct DrawBatch
{
    const render::Image* Texture = nullptr;
    const render::FontAtlas* Atlas = nullptr;
    const render::RenderTarget* Target = nullptr;
    glm::vec4 Clip{0.f};
    std::size_t First = 0;
    std::size_t Count = 0;
};

struct DrawList
{
    std::vector<DrawItem> Items;
    std::vector<DrawBatch> Batches;

    void Clear()
    {
        Items.clear();
        Batches.clear();
    }
    // Groups neighbouring items that can be drawn in one call; draw order is kept.
    void BuildBatches();
};
} // namespace engine::ui
