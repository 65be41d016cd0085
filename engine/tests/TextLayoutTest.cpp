/*
 * Lays out marked-up text with real fonts and checks the resulting lines, glyph quads and sprite
 * quads. Each test adjusts the shared settings, and Lay parses the markup and builds the layout in
 * a given rectangle. Expected positions are worked out from the font's own metrics and from widths
 * measured by an unwrapped layout, not from fixed pixel numbers. Y grows downwards, and Descent is
 * negative, so a line is Ascent - Descent high.
 */
#include "engine/render/TextLayout.h"

#include "engine/tests/TestFonts.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine::render
{
namespace
{
using ui::TextMarkup;

class TextLayoutTest : public testing::Test
{
protected:
    // Runs once per suite, not per test, so the fonts are loaded once and shared. The alignment
    // tests form a suite of their own and build the font again after it was reset. The fallback
    // supplies characters that the first face lacks.
    static void SetUpTestSuite()
    {
        _font = std::make_unique<Font>(tests::COMFORTAA);
        _font->AddFallback(tests::DEJAVU_SANS);
    }
    static void TearDownTestSuite() { _font.reset(); }

    void SetUp() override
    {
        _settings.RegularFont = _font.get();
        _settings.FontSize = 32.0f;
        _settings.SpriteSheets = _sheets;
    }

    TextLayoutResult Lay(const std::string& markup, TextRect rect = {0, 0, 1000, 1000})
    {
        return _layout.Build(TextMarkup::Parse(markup), rect, _settings);
    }

    // Measures a text on one line. With wrapping off, the empty rectangle has no influence on the
    // width.
    float Width(const std::string& markup)
    {
        TextLayoutSettings unwrapped = _settings;
        unwrapped.WordWrap = false;
        return _layout.Build(TextMarkup::Parse(markup), {0, 0, 0, 0}, unwrapped).PreferredSize.x;
    }

    // Follows the current FontSize, so a test that changes the size gets other values from then
    // on.
    FontMetrics Metrics() const { return _font->Metrics(_settings.FontSize); }

    static std::unique_ptr<Font> _font;
    const std::vector<SpriteSheetInfo> _sheets = {{"icons", {{"coin", 1.0f}, {"gem", 2.0f}}},
                                                  {"flags", {{"x", 1.5f}}}};
    TextLayoutSettings _settings;
    TextLayout _layout;
};

std::unique_ptr<Font> TextLayoutTest::_font;

TEST_F(TextLayoutTest, EmptyTextHasNothingAndNoSize)
{
    const TextLayoutResult result = Lay("");
    EXPECT_TRUE(result.Glyphs.empty());
    EXPECT_TRUE(result.Lines.empty());
    EXPECT_EQ(result.PreferredSize, glm::vec2(0.0f));
    EXPECT_FALSE(result.Overflowed);
}

TEST_F(TextLayoutTest, OneLineSitsOnTheFirstBaselineInCharacterOrder)
{
    const TextLayoutResult result = Lay("Hi there", {10, 20, 1000, 1000});
    ASSERT_EQ(result.Lines.size(), 1u);
    ASSERT_EQ(result.Glyphs.size(), 7u); // the space draws nothing
    // The baseline lies one ascent below the top of the rectangle, which is at 20.
    EXPECT_FLOAT_EQ(result.Lines[0].Baseline, 20 + Metrics().Ascent);
    EXPECT_FLOAT_EQ(result.Lines[0].Left, 10.0f);
    EXPECT_NEAR(result.PreferredSize.y, Metrics().Ascent - Metrics().Descent, 1e-3);
    // Index 2 is the space: it has a place in the text but no quad, so the numbering skips it.
    const std::vector<std::size_t> indices = {0, 1, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < result.Glyphs.size(); ++i)
    {
        const GlyphQuad& quad = result.Glyphs[i];
        EXPECT_EQ(quad.CharIndex, indices[i]);
        EXPECT_FLOAT_EQ(quad.Baseline, result.Lines[0].Baseline);
        EXPECT_GE(quad.Position.x, 10.0f);
        if (i > 0)
        {
            EXPECT_GT(quad.Position.x, result.Glyphs[i - 1].Position.x);
        }
        // Uv holds the two opposite corners of the glyph in the atlas, x and y the smaller one, z
        // and w the larger.
        EXPECT_LT(quad.Uv.x, quad.Uv.z);
        EXPECT_LT(quad.Uv.y, quad.Uv.w);
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndSplitsWordsLongerThanTheLine)
{
    // One unit of slack keeps rounding from wrapping the line that should just fit.
    const float width = Width("alpha beta") + 1.0f;
    const TextLayoutResult words = Lay("alpha beta gamma", {0, 0, width, 1000});
    ASSERT_EQ(words.Lines.size(), 2u);
    EXPECT_EQ(words.Lines[0].FirstChar, 0u);
    EXPECT_EQ(words.Lines[0].EndChar, 11u); // the breaking space belongs to the first line
    EXPECT_EQ(words.Lines[1].FirstChar, 11u);
    // The space at the break counts among the characters of the line but not in its width;
    // otherwise it would spoil centred and right-aligned text.
    EXPECT_NEAR(words.Lines[0].Width, Width("alpha beta"), 1e-3);
    EXPECT_FLOAT_EQ(words.Glyphs.back().Baseline, words.Lines[1].Baseline);

    const TextLayoutResult word = Lay("abcdefghijkl", {0, 0, Width("abc") + 1.0f, 1000});
    // About three letters fit on a line, so 12 letters need at least 4 lines. The checks below
    // make sure that splitting neither loses nor repeats a letter.
    EXPECT_GE(word.Lines.size(), 4u);
    ASSERT_EQ(word.Glyphs.size(), 12u);
    for (const TextLine& line : word.Lines)
        EXPECT_LE(line.Width, Width("abc") + 1.0f);
    for (std::size_t i = 0; i < word.Glyphs.size(); ++i)
        EXPECT_EQ(word.Glyphs[i].CharIndex, i);
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndKeepEmptyOnes)
{
    // Four lines: a, an empty one, b and c. The carriage return goes with its newline and draws
    // nothing, which leaves 3 glyphs.
    const TextLayoutResult result = Lay("a\n\nb\r\nc");
    ASSERT_EQ(result.Lines.size(), 4u);
    const float step = Metrics().LineHeight();
    for (std::size_t l = 1; l < result.Lines.size(); ++l)
        EXPECT_NEAR(result.Lines[l].Baseline - result.Lines[l - 1].Baseline, step, 1e-3);
    // The empty line holds a single character, its own newline.
    EXPECT_EQ(result.Lines[1].FirstChar, result.Lines[1].EndChar - 1);
    EXPECT_EQ(result.Glyphs.size(), 3u);

    // A newline at the very end still opens one more line.
    EXPECT_EQ(Lay("a\n").Lines.size(), 2u);
    _settings.LineSpacing = 2.0f;
    const TextLayoutResult spaced = Lay("a\nb");
    EXPECT_NEAR(spaced.Lines[1].Baseline - spaced.Lines[0].Baseline, 2 * step, 1e-3);
}

struct AlignmentCase
{
    HorizontalAlignment Horizontal;
    VerticalAlignment Vertical;
};

class TextLayoutAlignmentTest : public TextLayoutTest, public testing::WithParamInterface<AlignmentCase>
{
};

TEST_P(TextLayoutAlignmentTest, PlacesTheBlockInsideTheRectangle)
{
    _settings.Horizontal = GetParam().Horizontal;
    _settings.Vertical = GetParam().Vertical;
    const TextRect rect{100, 50, 400, 300};
    const TextLayoutResult result = Lay("short\na longer line", rect);
    ASSERT_EQ(result.Lines.size(), 2u);
    for (const TextLine& line : result.Lines)
    {
        const float expected = GetParam().Horizontal == HorizontalAlignment::Left ? rect.X
                               : GetParam().Horizontal == HorizontalAlignment::Center
                                   ? rect.X + (rect.Width - line.Width) / 2
                                   : rect.X + rect.Width - line.Width;
        EXPECT_NEAR(line.Left, expected, 1e-3);
    }
    // Measures the block from the ascent of the first line to the descent of the last, the same
    // extent that PreferredSize reports and vertical alignment moves as a whole.
    const float top = result.Lines.front().Baseline - Metrics().Ascent;
    const float bottom = result.Lines.back().Baseline - Metrics().Descent;
    EXPECT_NEAR(bottom - top, result.PreferredSize.y, 1e-3);
    switch (GetParam().Vertical)
    {
    case VerticalAlignment::Top:
        EXPECT_NEAR(top, rect.Y, 1e-3);
        break;
    case VerticalAlignment::Middle:
        EXPECT_NEAR((top + bottom) / 2, rect.Y + rect.Height / 2, 1e-3);
        break;
    case VerticalAlignment::Bottom:
        EXPECT_NEAR(bottom, rect.Y + rect.Height, 1e-3);
        break;
    }
}

// Four of the nine combinations, with each horizontal and each vertical value used at least once.
INSTANTIATE_TEST_SUITE_P(
    Alignments, TextLayoutAlignmentTest,
    testing::Values(AlignmentCase{HorizontalAlignment::Left, VerticalAlignment::Top},
                    AlignmentCase{HorizontalAlignment::Center, VerticalAlignment::Middle},
                    AlignmentCase{HorizontalAlignment::Right, VerticalAlignment::Bottom},
                    AlignmentCase{HorizontalAlignment::Center, VerticalAlignment::Bottom}));

TEST_F(TextLayoutTest, SpritesTakeTheLineHeightAndAdvanceByTheirWidth)
{
    // Each sprite tag counts as one character, so a is 0, the gem 1, b 2, the flag 3 and the coin
    // 4. A tag without a sheet name takes its index from the first sheet.
    const TextLayoutResult result =
        Lay("a<sprite=1>b<sprite=\"flags\" index=0><sprite=\"icons\" name=\"coin\">");
    ASSERT_EQ(result.Sprites.size(), 3u);
    const float height = Metrics().Ascent - Metrics().Descent;
    const SpriteQuad& gem = result.Sprites[0];
    EXPECT_EQ(gem.Sheet, 0u);
    EXPECT_EQ(gem.Index, 1);
    EXPECT_EQ(gem.CharIndex, 1u);
    EXPECT_NEAR(gem.Size.y, height, 1e-3);
    // The number given with a sprite is its width relative to its height: 2.0 for the gem makes it
    // twice as wide as the line is high.
    EXPECT_NEAR(gem.Size.x, 2 * height, 1e-3);
    EXPECT_NEAR(gem.Position.y, result.Lines[0].Baseline - Metrics().Ascent, 1e-3);
    ASSERT_EQ(result.Glyphs.size(), 2u);
    EXPECT_GE(result.Glyphs[1].Position.x, gem.Position.x + gem.Size.x);
    EXPECT_EQ(result.Glyphs[1].CharIndex, 2u);
    EXPECT_EQ(result.Sprites[1].Sheet, 1u);
    EXPECT_NEAR(result.Sprites[1].Size.x, 1.5f * height, 1e-3);
    EXPECT_EQ(result.Sprites[2].Index, 0);
    EXPECT_EQ(result.Sprites[2].CharIndex, 4u);
}

TEST_F(TextLayoutTest, SpritesThatDoNotExistDrawNothingAndTakeNoRoom)
{
    const float alone = Lay("x").Glyphs[0].Position.x;
    // Icons holds indices 0 and 1 and flags just 0, so 2 and 1 are the first ones past the end.
    // The other cases are a negative index and unknown names.
    for (const char* markup : {"<sprite=2>x", "<sprite=-1>x", "<sprite=99>x", "<sprite=\"nope\" index=0>x",
                               "<sprite name=\"nope\">x", "<sprite=\"flags\" index=1>x"})
    {
        const TextLayoutResult result = Lay(markup);
        EXPECT_TRUE(result.Sprites.empty()) << markup;
        ASSERT_EQ(result.Glyphs.size(), 1u) << markup;
        EXPECT_FLOAT_EQ(result.Glyphs[0].Position.x, alone) << markup;
        // The missing sprite still takes up character 0, so indices do not shift with the sheets
        // that happen to be loaded.
        EXPECT_EQ(result.Glyphs[0].CharIndex, 1u) << markup;
    }
    _settings.SpriteSheets = {};
    EXPECT_TRUE(Lay("<sprite=0>").Sprites.empty());
}

TEST_F(TextLayoutTest, MultibyteTextIsLaidOutPerCodePointWithFallbackGlyphs)
{
    // The exclamation mark also ends the escape before it: an a straight after \x80 would be read
    // as one more hex digit.
    const TextLayoutResult result = Lay("h\xC3\xA9 \xE2\x98\x85\xF0\x9F\x98\x80!a\xFF");
    std::vector<char32_t> codepoints;
    std::vector<std::size_t> indices;
    for (const GlyphQuad& quad : result.Glyphs)
    {
        codepoints.push_back(quad.Codepoint);
        indices.push_back(quad.CharIndex);
        EXPECT_GT(quad.Size.x, 0.0f);
    }
    // The emoji is in neither face and shows the missing-glyph box; the stray byte becomes U+FFFD.
    EXPECT_EQ(codepoints,
              (std::vector<char32_t>{U'h', U'\u00E9', U'\u2605', U'\U0001F600', U'!', U'a', 0xFFFD}));
    // Indices count code points, not bytes: the three-byte star is 3 and the four-byte emoji 4.
    // The gap at 2 is the space.
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 1, 3, 4, 5, 6, 7}));
}

TEST_F(TextLayoutTest, BestFitShrinksToTheLargestSizeThatFits)
{
    const std::string text = "Conquer every region of the globe before your rivals do";
    // Starts at 0, so the height can be compared directly with glyph positions further down.
    const TextRect rect{0, 0, 300, 100};
    _settings.FontSize = 60.0f;
    _settings.MinFontSize = 8.0f;
    EXPECT_TRUE(Lay(text, rect).Overflowed);

    _settings.BestFit = true;
    const TextLayoutResult fitted = Lay(text, rect);
    EXPECT_FALSE(fitted.Overflowed);
    EXPECT_LT(fitted.FontSize, 60.0f);
    EXPECT_LE(fitted.PreferredSize.x, rect.Width + 0.01f);
    EXPECT_LE(fitted.PreferredSize.y, rect.Height + 0.01f);
    for (const GlyphQuad& quad : fitted.Glyphs)
        EXPECT_LE(quad.Position.y + quad.Size.y, rect.Height + 1.0f);

    _settings.BestFit = false;
    // One unit larger and without fitting, the text overflows again. This shows that the fit did
    // not stop at a needlessly small size.
    _settings.FontSize = fitted.FontSize + 1.0f;
    EXPECT_TRUE(Lay(text, rect).Overflowed);

    _settings.BestFit = true;
    _settings.FontSize = 60.0f;
    // At 40 the text is still too big. The minimum wins over fitting, and the result reports the
    // overflow.
    _settings.MinFontSize = 40.0f;
    const TextLayoutResult floor = Lay(text, rect);
    EXPECT_FLOAT_EQ(floor.FontSize, 40.0f);
    EXPECT_TRUE(floor.Overflowed);
}

TEST_F(TextLayoutTest, OverflowModesKeepOrDropLinesPastTheBottom)
{
    const std::string text = "1\n2\n3\n4\n5";
    // Room for two and a half lines, so the third one crosses the bottom edge and has to go when
    // truncating.
    const TextRect rect{0, 0, 500, Metrics().LineHeight() * 2.5f};
    const TextLayoutResult kept = Lay(text, rect);
    EXPECT_EQ(kept.Lines.size(), 5u);
    EXPECT_TRUE(kept.Overflowed);

    _settings.Overflow = TextOverflow::Truncate;
    const TextLayoutResult cut = Lay(text, rect);
    EXPECT_EQ(cut.Lines.size(), 2u);
    EXPECT_TRUE(cut.Overflowed);
    ASSERT_EQ(cut.Glyphs.size(), 2u);
    EXPECT_EQ(cut.Glyphs[1].Codepoint, U'2');
    // The preferred size still covers all five lines, so it can be used to find out how much room
    // the whole text needs.
    EXPECT_NEAR(cut.PreferredSize.y, kept.PreferredSize.y, 1e-3);
}

TEST_F(TextLayoutTest, StylesSetColourSizeSlantAndFace)
{
    Font bold(tests::COMFORTAA_BOLD);
    // The settings keep a pointer to this local font, so it must live as long as layouts are built
    // with it.
    _settings.BoldFont = &bold;
    _settings.Color = {0.2f, 0.4f, 0.6f, 0.5f};
    const TextLayoutResult result = Lay("a<color=red>b</color><i>c</i><b>d</b><size=64>e</size>");
    ASSERT_EQ(result.Glyphs.size(), 5u);
    EXPECT_EQ(result.Glyphs[0].Color, _settings.Color);
    // The tag replaces the colour but keeps the alpha of 0.5 from the settings, so faded text
    // stays faded throughout.
    EXPECT_EQ(result.Glyphs[1].Color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(result.Glyphs[0].Slant, 0.0f);
    const auto corners = result.Glyphs[2].Corners();
    EXPECT_GT(corners[1].x, corners[0].x); // the top leans right
    EXPECT_EQ(result.Glyphs[3].Source, &bold);
    EXPECT_EQ(result.Glyphs[0].Source, _font.get());
    // The big letter pushes the shared baseline down.
    EXPECT_NEAR(result.Lines[0].Baseline, _font->Metrics(64).Ascent, 1e-3);
    // At 64 against 32 the letter is about double in height; the factor 1.5 leaves room for the
    // different shapes of e and a.
    EXPECT_GT(result.Glyphs[4].Size.y, result.Glyphs[0].Size.y * 1.5f);
}

TEST_F(TextLayoutTest, QuadsPointAtCoverageInTheAtlas)
{
    const TextLayoutResult result = Lay("A");
    ASSERT_EQ(result.Glyphs.size(), 1u);
    const GlyphQuad& quad = result.Glyphs[0];
    const FontAtlas& atlas = _font->Atlas();
    int sum = 0;
    // Uv values are fractions of the atlas, so multiplying by its size gives the texels the quad
    // covers. Wrong coordinates would most likely sum an empty area.
    for (int y = static_cast<int>(quad.Uv.y * atlas.Height());
         y < static_cast<int>(quad.Uv.w * atlas.Height()); ++y)
        for (int x = static_cast<int>(quad.Uv.x * atlas.Width());
             x < static_cast<int>(quad.Uv.z * atlas.Width()); ++x)
            sum += atlas.At(x, y);
    EXPECT_GT(sum, 0);
    // One texel of the atlas maps to one unit of the layout, so the glyph is drawn without
    // scaling.
    EXPECT_NEAR(quad.Size.x, static_cast<float>(quad.AtlasPixels.Width), 1e-3);
}
} // namespace
} // namespace engine::render
