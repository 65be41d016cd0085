/*
 * Packs glyph rectangles left to right on shelves, starting each new shelf below the tallest glyph
 * of the last, and never frees any.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>

namespace engine::render
{
FontAtlas::FontAtlas(int width, int height, int maxHeight)
    : _width(width), _height(height), _maxHeight(std::max(height, maxHeight)),
      _pixels(static_cast<std::size_t>(width) * height, 0)
{
}

bool FontAtlas::Allocate(int width, int height, AtlasRect& rect)
{
    if (width + 2 * PADDING > _width) return false;
    int x = _shelfX;
    int y = _shelfY;
    int shelfHeight = _shelfHeight;
    // After a 12-high shelf at y 1, the next starts at 1 + 12 + 1 = 14.
    if (x + width + PADDING > _width)
    {
        x = PADDING;
        y += shelfHeight + PADDING;
        shelfHeight = 0;
    }
    int newHeight = _height;
    while (y + height + PADDING > newHeight && newHeight < _maxHeight)
        newHeight = std::min(newHeight * 2, _maxHeight);
    // All work so far is on locals, so failing here leaves the atlas unchanged.
    if (y + height + PADDING > newHeight) return false;
    if (newHeight != _height)
    {
        _height = newHeight;
        // The width is fixed, so old rows keep their offsets.
        _pixels.resize(static_cast<std::size_t>(_width) * _height, 0);
        ++_revision;
    }
    rect = {x, y, width, height};
    _shelfX = x + width + PADDING;
    _shelfY = y;
    _shelfHeight = std::max(shelfHeight, height);
    return true;
}
} // namespace engine::render
