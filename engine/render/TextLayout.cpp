/*
 * Turns parsed rich text into glyph quads, sprite quads and line records placed in a rectangle
 * whose y grows downwards. Build runs the steps in a fixed order: Collect flattens the runs into
 * items, Measure breaks the items into lines for a given scale, and Emit places those lines. The
 * steps hand their work on through _items, _lines, _charCount, _width and _height, so one
 * TextLayout handles one Build at a time. Items and lines stay in unscaled units, which lets
 * Measure run again at another scale without collecting again.
 */
#include "engine/render/TextLayout.h"

#include "engine/ui/Utf8.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render
{
namespace
{
// Slack for comparing widths that went through float sums.
constexpr float EPSILON = 0.01f;
// Stands for both "no space seen on this line" and "no sheet found", since 0 is a valid index for
// either.
constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
} // namespace

// Corners run bottom left, top left, top right, bottom right. Each edge moves sideways by its
// height above the baseline times Slant: with the baseline at 100 and a slant of 0.2, a top at 80
// moves right by 4 and a bottom at 105 moves left by 1. The baseline itself stays put, so slanted
// glyphs keep their spacing.
std::array<glm::vec2, 4> GlyphQuad::Corners() const
{
    const float top = Position.y;
    const float bottom = Position.y + Size.y;
    const float shiftTop = (Baseline - top) * Slant;
    const float shiftBottom = (Baseline - bottom) * Slant;
    return {{{Position.x + shiftBottom, bottom},
             {Position.x + shiftTop, top},
             {Position.x + Size.x + shiftTop, top},
             {Position.x + Size.x + shiftBottom, bottom}}};
}

TextLayoutResult TextLayout::Build(const ui::ParsedText& text, const TextRect& rect,
                                   const TextLayoutSettings& settings)
{
    TextLayoutResult out;
    Build(text, rect, settings, out);
    return out;
}

void TextLayout::Build(const ui::ParsedText& text, const TextRect& rect, const TextLayoutSettings& settings,
                       TextLayoutResult& out)
{
    // Reset before the early return below, so a result object used for an earlier text carries
    // nothing over.
    out.Glyphs.clear();
    out.Sprites.clear();
    out.Lines.clear();
    out.PreferredSize = glm::vec2(0.0f);
    out.FontSize = settings.FontSize;
    out.Overflowed = false;
    // Also keeps the divisions by FontSize below valid.
    if (settings.RegularFont == nullptr || settings.FontSize <= 0.0f) return;

    Collect(text, settings);
    float scale = 1.0f;
    bool fits = Measure(rect, settings, scale);
    if (!fits && settings.BestFit)
    {
        // Binary search over whole font sizes, relying on a smaller size fitting wherever a larger
        // one does. From 36 down to a minimum of 10 it tries 23 first, then searches 24 to 36 if
        // that fits or 10 to 22 if not. best starts at low, so when nothing fits the smallest size
        // is used and Overflowed is set.
        const int high = static_cast<int>(std::floor(settings.FontSize));
        const int low = std::clamp(static_cast<int>(std::ceil(settings.MinFontSize)), 1, std::max(high, 1));
        int best = low;
        for (int a = low, b = high; a <= b;)
        {
            const int mid = a + (b - a) / 2;
            if (Measure(rect, settings, static_cast<float>(mid) / settings.FontSize))
                best = mid, a = mid + 1;
            else
                b = mid - 1;
        }
        scale = static_cast<float>(best) / settings.FontSize;
        // _lines, _width and _height belong to the last size tried, which may be one that failed,
        // so the chosen size is measured again before Emit reads them.
        fits = Measure(rect, settings, scale);
    }
    out.FontSize = settings.FontSize * scale;
    out.Overflowed = !fits;
    out.PreferredSize = glm::vec2(_width, _height) * scale;
    Emit(text, rect, settings, scale, out);
}

// Makes one item per drawable character, space, line feed or resolved sprite, with metrics at the
// run's own size. The index counts every decoded character, including those that leave no item, so
// it stays in step with the text: in "a\r\nb" the items get 0, 2 and 3.
void TextLayout::Collect(const ui::ParsedText& text, const TextLayoutSettings& settings)
{
    _items.clear();
    std::size_t charIndex = 0;
    for (std::size_t r = 0; r < text.Runs.size(); ++r)
    {
        const ui::TextRun& run = text.Runs[r];
        Item base;
        base.Run = r;
        base.Size = run.Style.Size.value_or(settings.FontSize);
        base.Source = run.Style.Bold && settings.BoldFont ? settings.BoldFont : settings.RegularFont;
        base.Metrics = base.Source->Metrics(base.Size);
        base.Slanted = run.Style.Italic;
        if (run.Kind == ui::TextRunKind::Sprite)
        {
            base.Kind = ItemKind::Sprite;
            base.CharIndex = charIndex++;
            // The index is already spent, so a sprite that can't be resolved still counts as a
            // character.
            if (ResolveSprite(run.Sprite, settings, base)) _items.push_back(base);
            continue;
        }
        // Declared per run, so no kerning is applied between the last glyph of one run and the
        // first of the next, whose font or size may differ.
        GlyphRef previous;
        bool kerns = false;
        for (std::size_t pos = 0; pos < run.Text.size();)
        {
            const char32_t cp = ui::DecodeUtf8(run.Text, pos);
            Item& item = _items.emplace_back(base);
            item.CharIndex = charIndex++;
            if (cp == '\n' || cp == '\r')
            {
                // A lone carriage return is dropped; the line feed of a CRLF pair breaks the line.
                item.Kind = ItemKind::Newline;
                if (cp == '\r') _items.pop_back();
                kerns = false;
                continue;
            }
            item.Kind = (cp == ' ' || cp == '\t') ? ItemKind::Space : ItemKind::Glyph;
            // A tab is measured as a single space; there are no tab stops.
            item.Glyph = item.Source->Resolve(cp == '\t' ? U' ' : cp);
            item.Advance = item.Source->Advance(item.Glyph, item.Size);
            // Kept apart from Advance because it applies only if the item doesn't start a line,
            // which isn't known until Measure wraps.
            if (kerns) item.Kern = item.Source->Kerning(previous, item.Glyph, item.Size);
            previous = item.Glyph;
            kerns = true;
        }
    }
    _charCount = charIndex;
}

// An empty atlas name means the first sheet; a name that matches none fails. A sprite name takes
// precedence over the index, and the first match wins. The item is filled in only on success.
bool TextLayout::ResolveSprite(const ui::InlineSprite& sprite, const TextLayoutSettings& settings,
                               Item& item) const
{
    const auto& sheets = settings.SpriteSheets;
    std::size_t sheet = NONE;
    if (sprite.Atlas.empty())
        sheet = sheets.empty() ? NONE : 0;
    else
        for (std::size_t s = 0; s < sheets.size() && sheet == NONE; ++s)
            if (sheets[s].Name == sprite.Atlas) sheet = s;
    if (sheet == NONE) return false;
    const auto& sprites = sheets[sheet].Sprites;
    int index = sprite.Index;
    if (!sprite.Name.empty())
    {
        const auto found = std::find_if(sprites.begin(), sprites.end(),
                                        [&](const SpriteInfo& info) { return info.Name == sprite.Name; });
        index = found == sprites.end() ? -1 : static_cast<int>(found - sprites.begin());
    }
    // Past the sheet's end draws nothing: a stale index in data must not break the label.
    if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return false;
    item.Sheet = sheet;
    item.SpriteIndex = index;
    // Descent is negative below the baseline, so the sprite is as tall as the font's full extent:
    // ascent 30, descent -10 and aspect 1.5 give 40 high and 60 wide.
    item.Advance =
        (item.Metrics.Ascent - item.Metrics.Descent) * sprites[static_cast<std::size_t>(index)].Aspect;
    return true;
}

// The first item of a line drops its kerning, as the glyph it was kerned against sits on the line
// above.
float TextLayout::ItemAdvance(std::size_t index, std::size_t lineBegin) const
{
    const Item& item = _items[index];
    return item.Advance + (index > lineBegin ? item.Kern : 0.0f);
}

// Rebuilds _lines for this scale and tells whether the block fits the rectangle. _width and
// _height are left unscaled; the caller multiplies them.
bool TextLayout::Measure(const TextRect& rect, const TextLayoutSettings& settings, float scale)
{
    _lines.clear();
    const std::size_t count = _items.size();
    if (count > 0)
    {
        // The rectangle is brought into item units instead of scaling each item: a width of 200 at
        // scale 0.5 allows 400. Without wrapping only line feeds break.
        const float limit = settings.WordWrap ? rect.Width / scale : std::numeric_limits<float>::infinity();
        std::size_t begin = 0;
        std::size_t lastSpace = NONE;
        float pen = 0.0f;
        for (std::size_t i = 0; i < count; ++i)
        {
            const ItemKind kind = _items[i].Kind;
            if (kind == ItemKind::Newline)
            {
                CloseLine(begin, i, i + 1, settings);
                begin = i + 1, pen = 0.0f, lastSpace = NONE;
                continue;
            }
            float advance = ItemAdvance(i, begin);
            if (kind == ItemKind::Space)
            {
                // A space never forces a break itself; it may hang past the edge, and CloseLine
                // leaves trailing ones out of the width.
                lastSpace = i, pen += advance;
                continue;
            }
            // The i > begin test leaves at least one item on each line, so a glyph wider than the
            // rectangle gets a line to itself.
            if (pen + advance > limit + EPSILON && i > begin)
            {
                // Break at the last space; a word longer than the line breaks where it overflows.
                if (lastSpace != NONE)
                {
                    CloseLine(begin, lastSpace, lastSpace + 1, settings);
                    begin = lastSpace + 1;
                }
                else
                {
                    CloseLine(begin, i, i, settings);
                    begin = i;
                }
                // Items between the break and i move to the new line and are summed again, as the
                // first loses its kerning. With items 10 wide and a limit of 45, "ab cde"
                // overflows at d: the line closes as [0, 2), c counts 10 again, and d brings the
                // pen to 20.
                lastSpace = NONE;
                pen = 0.0f;
                for (std::size_t j = begin; j < i; ++j)
                    pen += ItemAdvance(j, begin);
                advance = ItemAdvance(i, begin);
            }
            pen += advance;
        }
        // Runs even when nothing follows the last line feed, so "a\n" has two lines, the second
        // empty.
        CloseLine(begin, count, count, settings);
    }

    _width = 0.0f;
    for (std::size_t l = 0; l < _lines.size(); ++l)
    {
        Line& line = _lines[l];
        if (l == 0)
        {
            line.Baseline = line.Ascent;
        }
        else
        {
            // LineSpacing stretches the whole step between baselines but not the first line's
            // offset. With ascent 30, descent -10, gap 5 and spacing 1, baselines fall at 30 and
            // 75 and the height is 85; the last line's gap isn't counted.
            const Line& above = _lines[l - 1];
            line.Baseline =
                above.Baseline + (above.LineGap - above.Descent + line.Ascent) * settings.LineSpacing;
        }
        _width = std::max(_width, line.Width);
    }
    _height = _lines.empty() ? 0.0f : _lines.back().Baseline - _lines.back().Descent;
    return _width * scale <= rect.Width + EPSILON && _height * scale <= rect.Height + EPSILON;
}

// [begin, end) is what Emit walks, and next is where the following line starts; the item between
// them, if any, is the space or line feed that broke the line.
void TextLayout::CloseLine(std::size_t begin, std::size_t end, std::size_t next,
                           const TextLayoutSettings& settings)
{
    Line line;
    line.Begin = begin;
    line.End = end;
    line.Next = next;
    // Trailing spaces don't count towards the width, so centred and right-aligned lines sit by
    // their visible part.
    std::size_t drawEnd = end;
    while (drawEnd > begin && _items[drawEnd - 1].Kind == ItemKind::Space)
        --drawEnd;
    for (std::size_t i = begin; i < drawEnd; ++i)
        line.Width += ItemAdvance(i, begin);
    // The line's height comes from everything on it, the break included; an empty last line takes
    // the size of the text before it.
    const bool empty = begin == next;
    FontMetrics metrics = !empty      ? _items[begin].Metrics
                          : begin > 0 ? _items[begin - 1].Metrics
                                      : settings.RegularFont->Metrics(settings.FontSize);
    for (std::size_t i = begin; i < next; ++i)
    {
        metrics.Ascent = std::max(metrics.Ascent, _items[i].Metrics.Ascent);
        metrics.Descent = std::min(metrics.Descent, _items[i].Metrics.Descent);
        metrics.LineGap = std::max(metrics.LineGap, _items[i].Metrics.LineGap);
    }
    line.Ascent = metrics.Ascent;
    line.Descent = metrics.Descent;
    line.LineGap = metrics.LineGap;
    _lines.push_back(line);
}

void TextLayout::Emit(const ui::ParsedText& text, const TextRect& rect, const TextLayoutSettings& settings,
                      float scale, TextLayoutResult& out)
{
    std::size_t kept = _lines.size();
    if (settings.Overflow == TextOverflow::Truncate)
    {
        // Keeps whole lines only, up to the first whose bottom passes the rectangle. With bottoms
        // at 40 and 85, a height of 80 keeps one line, and a height of 30 keeps none.
        kept = 0;
        while (kept < _lines.size() &&
               (_lines[kept].Baseline - _lines[kept].Descent) * scale <= rect.Height + EPSILON)
            ++kept;
    }
    // Measured over the kept lines alone, so alignment follows what is drawn. If untruncated text
    // is taller than the rectangle, the offset turns negative: Middle spills equally above and
    // below, Bottom only above.
    const float usedHeight =
        kept == 0 ? 0.0f : (_lines[kept - 1].Baseline - _lines[kept - 1].Descent) * scale;
    float top = rect.Y;
    if (settings.Vertical == VerticalAlignment::Middle)
        top += (rect.Height - usedHeight) * 0.5f;
    else if (settings.Vertical == VerticalAlignment::Bottom)
        top += rect.Height - usedHeight;

    // One past the last item maps to the full character count, so the final line's range also
    // takes in trailing characters that left no item.
    auto charAt = [&](std::size_t item)
    { return item < _items.size() ? _items[item].CharIndex : _charCount; };
    // A colour tag replaces the label's colour but multiplies its alpha, so fading the label fades
    // tagged text too: 0.5 on both gives 0.25.
    auto colorOf = [&](const Item& item)
    {
        const auto& tagged = text.Runs[item.Run].Style.Color;
        return tagged ? glm::vec4(glm::vec3(*tagged), tagged->a * settings.Color.a) : settings.Color;
    };

    for (std::size_t l = 0; l < kept; ++l)
    {
        const Line& line = _lines[l];
        const float width = line.Width * scale;
        float left = rect.X;
        if (settings.Horizontal == HorizontalAlignment::Center)
            left += (rect.Width - width) * 0.5f;
        else if (settings.Horizontal == HorizontalAlignment::Right)
            left += rect.Width - width;
        const float baseline = top + line.Baseline * scale;
        out.Lines.push_back({left, width, baseline, charAt(line.Begin), charAt(line.Next)});

        float pen = 0.0f;
        for (std::size_t i = line.Begin; i < line.End; ++i)
        {
            const Item& item = _items[i];
            // Must follow the same rule as ItemAdvance, or the drawn line would differ from the
            // width it was wrapped and aligned by.
            pen += i > line.Begin ? item.Kern : 0.0f;
            const float x = left + pen * scale;
            pen += item.Advance;
            if (item.Kind == ItemKind::Sprite)
            {
                SpriteQuad& quad = out.Sprites.emplace_back();
                quad.CharIndex = item.CharIndex;
                quad.Line = static_cast<int>(l);
                quad.Sheet = item.Sheet;
                quad.Index = item.SpriteIndex;
                quad.Position = {x, baseline - item.Metrics.Ascent * scale};
                quad.Size = glm::vec2(item.Advance, item.Metrics.Ascent - item.Metrics.Descent) * scale;
                quad.Baseline = baseline;
                quad.Color = colorOf(item);
                continue;
            }
            if (item.Kind != ItemKind::Glyph) continue;
            const float pixels = item.Size * scale;
            // Glyphs are baked at whole pixel sizes, at least 1, and the quad is scaled by the
            // remainder: 18.4 pixels uses the bake for 18 at a ratio of about 1.022.
            const int bakedPixels = std::max(1, static_cast<int>(pixels + 0.5f));
            const BakedGlyph baked = item.Source->Bake(item.Glyph, bakedPixels);
            // The pen has already moved on, so a glyph with no place in the atlas leaves its gap
            // and the rest of the line stays put.
            if (!baked.InAtlas) continue;
            const float ratio = pixels / static_cast<float>(bakedPixels);
            // Built in place from every field: value-initialising first, or copying a temporary,
            // costs more than the rest of the layout.
            out.Glyphs.emplace_back(
                item.CharIndex, item.Glyph.Codepoint, static_cast<int>(l),
                glm::vec2(x + baked.OffsetX * ratio, baseline + baked.OffsetY * ratio),
                glm::vec2(static_cast<float>(baked.Width), static_cast<float>(baked.Height)) * ratio,
                baseline, item.Slanted ? GlyphQuad::ITALIC_SLANT : 0.0f, glm::vec4(0.0f), baked.Rect,
                colorOf(item), item.Source);
        }
    }
    // After all baking: a glyph baked late in the pass may have grown the atlas.
    for (GlyphQuad& quad : out.Glyphs)
    {
        // Looked up per quad, since regular and bold glyphs can come from different fonts. A
        // rectangle at X 64, 16 wide, in an atlas 256 wide spans 0.25 to 0.3125.
        const FontAtlas& atlas = quad.Source->Atlas();
        const float w = static_cast<float>(atlas.Width());
        const float h = static_cast<float>(atlas.Height());
        const AtlasRect& r = quad.AtlasPixels;
        quad.Uv = {static_cast<float>(r.X) / w, static_cast<float>(r.Y) / h,
                   static_cast<float>(r.X + r.Width) / w, static_cast<float>(r.Y + r.Height) / h};
    }
}
} // namespace engine::render
