#pragma once

#include "engine/render/Font.h"
#include "engine/ui/TextMarkup.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine::render
{
enum class HorizontalAlignment
{
    Left,
    Center,
    Right,
};

enum class VerticalAlignment
{
    Top,
    Middle,
    Bottom,
};

enum class TextOverflow
{
    Overflow, // lines past the bottom are still laid out
    Truncate, // only whole lines that fit are kept
};

// Pixels, y down, (X, Y) the top-left corner.
struct TextRect
{
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

struct SpriteInfo
{
    std::string Name;
    float Aspect = 1.0f; // width / height
};

struct SpriteSheetInfo
{
    std::string Name;
    std::vector<SpriteInfo> Sprites;
};

struct TextLayoutSettings
{
    Font* RegularFont = nullptr;
    Font* BoldFont = nullptr; // for <b>; the regular font when unset
    float FontSize = 32.0f;   // pixels per em
    float LineSpacing = 1.0f; // times the font's own line advance
    HorizontalAlignment Horizontal = HorizontalAlignment::Left;
    VerticalAlignment Vertical = VerticalAlignment::Top;
    bool WordWrap = true;
    TextOverflow Overflow = TextOverflow::Overflow;
    // Shrinks the font in whole pixels, down to MinFontSize, until the text fits the rectangle.
    bool BestFit = false;
    float MinFontSize = 10.0f;
    glm::vec4 Color{1.0f, 1.0f, 1.0f, 1.0f}; // tagged colours keep their RGB but take this alpha too
    // The first sheet serves <sprite=N>; others are found by name.
    std::span<const SpriteSheetInfo> SpriteSheets;
};

// One visible character. CharIndex numbers characters as ParsedText::CharacterCount does, so a
// caller bending or animating text per character can find its source.
struct GlyphQuad
{
    static constexpr float ITALIC_SLANT = 0.21f; // about 12 degrees

    std::size_t CharIndex = 0;
    char32_t Codepoint = 0;
    int Line = 0;
    glm::vec2 Position{0.0f}; // top-left
    glm::vec2 Size{0.0f};
    float Baseline = 0.0f;
    float Slant = 0.0f;    // horizontal shift per pixel above the baseline; italics without a face
    glm::vec4 Uv{0.0f};    // u0, v0, u1, v1 in Source's atlas
    AtlasRect AtlasPixels; // the same rectangle in pixels
    glm::vec4 Color{1.0f};
    const Font* Source = nullptr;

    // Bottom-left, top-left, top-right, bottom-right, slanted around the baseline.
    std::array<glm::vec2, 4> Corners() const;
};

struct SpriteQuad
{
    std::size_t CharIndex = 0;
    int Line = 0;
    std::size_t Sheet = 0; // index into TextLayoutSettings::SpriteSheets
    int Index = 0;
    glm::vec2 Position{0.0f};
    glm::vec2 Size{0.0f};
    float Baseline = 0.0f;
    glm::vec4 Color{1.0f};
};

struct TextLine
{
    float Left = 0.0f;
    float Width = 0.0f;
    float Baseline = 0.0f;
    std::size_t FirstChar = 0;
    std::size_t EndChar = 0; // one past the last character, trailing spaces and break included
};

struct TextLayoutResult
{
    std::vector<GlyphQuad> Glyphs;
    std::vector<SpriteQuad> Sprites;
    std::vector<TextLine> Lines;
    // Widest line and total height of all lines at the used size, whether or not they fit.
    glm::vec2 PreferredSize{0.0f};
    float FontSize = 0.0f; // after best fit
    bool Overflowed = false;
};

// Keeps scratch storage between calls, so a canvas laying its texts out every frame does not
// allocate once warm.
class TextLayout
{
public:
    void Build(const ui::ParsedText& text, const TextRect& rect, const TextLayoutSettings& settings,
               TextLayoutResult& out);
    TextLayoutResult Build(const ui::ParsedText& text, const TextRect& rect,
                           const TextLayoutSettings& settings);

private:
    enum class ItemKind : std::uint8_t
    {
        Glyph,
        Sprite,
        Space,
        Newline,
    };

    // One character, measured at its own size before any best-fit scale.
    struct Item
    {
        ItemKind Kind = ItemKind::Glyph;
        GlyphRef Glyph;
        Font* Source = nullptr;
        std::size_t CharIndex = 0;
        std::size_t Run = 0;
        float Size = 0.0f;
        float Advance = 0.0f;
        float Kern = 0.0f; // with the item before it, when on the same line
        FontMetrics Metrics;
        std::size_t Sheet = 0;
        int SpriteIndex = 0;
        bool Slanted = false;
    };

    struct Line
    {
        std::size_t Begin = 0;
        std::size_t End = 0;  // one past the last item drawn
        std::size_t Next = 0; // where the next line starts
        float Width = 0.0f;
        float Ascent = 0.0f;
        float Descent = 0.0f;
        float LineGap = 0.0f;
        float Baseline = 0.0f;
    };

    void Collect(const ui::ParsedText& text, const TextLayoutSettings& settings);
    bool ResolveSprite(const ui::InlineSprite& sprite, const TextLayoutSettings& settings, Item& item) const;
    // Breaks lines for a width at unit scale and returns whether the result fits at `scale`.
    bool Measure(const TextRect& rect, const TextLayoutSettings& settings, float scale);
    float ItemAdvance(std::size_t index, std::size_t lineBegin) const;
    void CloseLine(std::size_t begin, std::size_t end, std::size_t next, const TextLayoutSettings& settings);
    void Emit(const ui::ParsedText& text, const TextRect& rect, const TextLayoutSettings& settings,
              float scale, TextLayoutResult& out);

    std::vector<Item> _items;
    std::vector<Line> _lines;
    std::size_t _charCount = 0;
    float _height = 0.0f;
    float _width = 0.0f;
};
} // namespace engine::render
