/*
 * Checks how Font turns characters into glyph references, measures them and bakes their coverage
 * into an atlas. Resolve picks the face, the main one or a fallback, and its GlyphRef is what
 * Bake, Advance and Kerning take. Bake returns a rectangle in the atlas, which Coverage sums to
 * see that something was really drawn there. The fonts come from real files, so expectations are
 * mostly relations between values and not exact pixels.
 */
#include "engine/render/Font.h"

#include "engine/tests/TestFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine::render
{
namespace
{
// Sum of the atlas values inside the rectangle. Zero means that nothing was drawn, and an equal
// sum before and after a change indicates that the glyph was kept.
int Coverage(const FontAtlas& atlas, const AtlasRect& rect)
{
    int sum = 0;
    for (int y = rect.Y; y < rect.Y + rect.Height; ++y)
        for (int x = rect.X; x < rect.X + rect.Width; ++x)
            sum += atlas.At(x, y);
    return sum;
}

TEST(FontTest, BakesCoverageForAOnceAndLeavesSpacesOutOfTheAtlas)
{
    Font font(tests::COMFORTAA);
    const BakedGlyph a = font.Bake(font.Resolve('A'), 32);
    ASSERT_TRUE(a.InAtlas);
    EXPECT_GT(a.Width, 0);
    EXPECT_LT(a.OffsetY, 0.0f); // above the baseline
    // At least as much as 20 fully covered pixels, a low bar that an empty bitmap misses.
    EXPECT_GT(Coverage(font.Atlas(), a.Rect), 255 * 20);

    const auto revision = font.Atlas().Revision();
    const BakedGlyph again = font.Bake(font.Resolve('A'), 32);
    EXPECT_EQ(again.Rect.X, a.Rect.X);
    EXPECT_EQ(again.Rect.Y, a.Rect.Y);
    // An unchanged revision shows that the second Bake reused the first result and wrote nothing.
    EXPECT_EQ(font.Atlas().Revision(), revision);

    const BakedGlyph bigger = font.Bake(font.Resolve('A'), 64);
    EXPECT_GT(bigger.Height, a.Height);

    const GlyphRef space = font.Resolve(' ');
    EXPECT_FALSE(font.Bake(space, 32).InAtlas);
    EXPECT_GT(font.Advance(space, 32), 0.0f);
}

TEST(FontTest, FallbackFaceSuppliesMissingGlyphs)
{
    Font font(tests::COMFORTAA);
    EXPECT_FALSE(font.HasGlyph(U'\u2605'));
    font.AddFallback(tests::DEJAVU_SANS);
    const GlyphRef star = font.Resolve(U'\u2605');
    ASSERT_TRUE(star.Found);
    // Faces are numbered from the main font at 0, so the first fallback is 1.
    EXPECT_EQ(star.Face, 1);
    EXPECT_EQ(font.Resolve('A').Face, 0);
    const BakedGlyph baked = font.Bake(star, 32);
    ASSERT_TRUE(baked.InAtlas);
    EXPECT_GT(Coverage(font.Atlas(), baked.Rect), 0);

    // Kerning never pairs glyph numbers of different faces.
    EXPECT_EQ(font.Kerning(font.Resolve('A'), star, 32), 0.0f);

    // No face has it: the missing-glyph box still takes room.
    const GlyphRef han = font.Resolve(U'\u4E2D');
    EXPECT_FALSE(han.Found);
    EXPECT_GT(font.Advance(han, 32), 0.0f);
}

TEST(FontTest, MetricsAndKerningScaleWithSize)
{
    Font font(tests::COMFORTAA);
    const FontMetrics small = font.Metrics(32);
    const FontMetrics large = font.Metrics(64);
    EXPECT_GT(small.Ascent, 0.0f);
    EXPECT_LT(small.Descent, 0.0f);
    EXPECT_FLOAT_EQ(large.Ascent, 2 * small.Ascent);
    EXPECT_FLOAT_EQ(large.LineHeight(), 2 * small.LineHeight());

    const GlyphRef a = font.Resolve('A');
    const GlyphRef v = font.Resolve('V');
    EXPECT_LT(font.Kerning(a, v, 32), 0.0f);
    EXPECT_FLOAT_EQ(font.Kerning(a, v, 64), 2 * font.Kerning(a, v, 32));
    EXPECT_FLOAT_EQ(font.Advance(a, 64), 2 * font.Advance(a, 32));
}

TEST(FontTest, AtlasGrowsWithoutLosingBakedGlyphs)
{
    Font font(tests::COMFORTAA, 128, 64);
    const BakedGlyph first = font.Bake(font.Resolve('W'), 40);
    const int before = Coverage(font.Atlas(), first.Rect);
    for (char c = 'a'; c <= 'z'; ++c)
        ASSERT_TRUE(font.Bake(font.Resolve(static_cast<char32_t>(c)), 40).InAtlas) << c;
    // Room for the alphabet was made by adding height; the rectangle handed out earlier must still
    // hold the same glyph afterwards.
    EXPECT_GT(font.Atlas().Height(), 64);
    EXPECT_EQ(Coverage(font.Atlas(), first.Rect), before);
}

TEST(FontTest, GlyphLargerThanTheAtlasIsLeftOut)
{
    Font font(tests::COMFORTAA, 16, 16);
    EXPECT_FALSE(font.Bake(font.Resolve('W'), 200).InAtlas);
    // An oversized glyph must not spoil the atlas for a smaller one that follows.
    EXPECT_TRUE(font.Bake(font.Resolve('.'), 8).InAtlas);
}

TEST(FontTest, LoadFailuresNameTheFile)
{
    const auto garbage = std::filesystem::temp_directory_path() / "globkins-font-test-garbage.ttf";
    // The temporary stream closes at the end of the statement, so the text is written out before
    // Font opens the file.
    std::ofstream(garbage) << "not a font at all";
    for (const std::string& path : {std::string("/nonexistent/Missing.ttf"), garbage.string()})
    {
        try
        {
            Font font(path);
            ADD_FAILURE() << "loaded " << path;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
    std::filesystem::remove(garbage);
}
} // namespace
} // namespace engine::render
