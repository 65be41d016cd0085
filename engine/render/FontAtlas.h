#pragma once

#include <cstdint>
#include <vector>

namespace engine::render
{
// Pixel rectangle inside the atlas.
struct AtlasRect
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// Single-channel coverage image that glyphs are packed into, row by row. Grows taller (doubling)
// up to its maximum when a glyph no longer fits; the window backend re-uploads whenever Revision
// changes, and quads laid out before a growth need laying out again (their UVs are normalised).
class FontAtlas
{
public:
    static constexpr int PADDING = 1;

    FontAtlas(int width, int height, int maxHeight);

    // False when the atlas is at its maximum size and full; nothing changes then.
    bool Allocate(int width, int height, AtlasRect& rect);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    std::uint8_t* Row(int y) { return _pixels.data() + static_cast<std::size_t>(y) * _width; }
    std::uint8_t At(int x, int y) const { return _pixels[static_cast<std::size_t>(y) * _width + x]; }
    // Bumped on every change of pixels or size.
    std::uint64_t Revision() const { return _revision; }
    void Touch() { ++_revision; }

private:
    int _width;
    int _height;
    int _maxHeight;
    int _shelfX = PADDING;
    int _shelfY = PADDING;
    int _shelfHeight = 0;
    std::uint64_t _revision = 0;
    std::vector<std::uint8_t> _pixels;
};
} // namespace engine::render
