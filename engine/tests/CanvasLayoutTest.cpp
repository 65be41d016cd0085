/*
 * Checks where interface rectangles end up and what the canvas hands over for drawing. A
 * RectTransform is placed inside its parent's rectangle in canvas units, the canvas derives its
 * scale from the screen size, and the draw list holds the result in screen pixels. Most tests set
 * a screen size, build a small tree with the fixture and compare rectangles, corners, colours or
 * batches. Rectangles are current only after a layout, which Draw also performs.
 */
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::ui::Rect;
using engine::ui::RectTransform;

namespace
{
struct CanvasFixture : ::testing::Test
{
    engine::testing::TestEngine E{GLOBKINS_TEST_DATA_DIR};
    engine::testing::UiFixture Ui{E};

    // Takes effect at once: the scale tests read ScaleFactor right after this, with no frame in
    // between.
    void Screen(int w, int h)
    {
        E->Screen().Width = w;
        E->Screen().Height = h;
    }
    // Lays out the active canvases as well as listing their items, so a test may read GetRect
    // after it without calling Layout.
    engine::ui::DrawList Draw()
    {
        engine::ui::DrawList list;
        engine::ui::CanvasSystem::Of(*E).BuildDrawList(list);
        return list;
    }
};

// Compares with a small tolerance, because the sizes come out of float divisions and products.
void ExpectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.X, x, 1e-3f);
    EXPECT_NEAR(r.Y, y, 1e-3f);
    EXPECT_NEAR(r.Width, w, 1e-3f);
    EXPECT_NEAR(r.Height, h, 1e-3f);
}
} // namespace

TEST(RectTransformTest, PlacesByAnchorsPivotSizeAndPosition)
{
    const Rect parent{10, 20, 200, 100};
    struct Case
    {
        glm::vec2 AnchorMin, AnchorMax, Pivot, SizeDelta, Position;
        Rect Expected;
    };
    // The size is the anchor span times the parent's size, plus SizeDelta; the pivot sits at the
    // anchor point plus the position. In the third case the anchor is the parent's corner (210,
    // 120), the position moves the pivot to (206, 114), and taking off the full size of 30 by 10
    // gives (176, 104).
    const Case cases[] = {
        // Centred box of fixed size.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {90, 60, 40, 20}},
        // Stretched with 5 units of margin on every side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {0, 0}, {15, 25, 190, 90}},
        // Bottom-right corner, pivot on its own bottom-right, moved up-left.
        {{1, 1}, {1, 1}, {1, 1}, {30, 10}, {-4, -6}, {176, 104, 30, 10}},
        // A top bar: full width, 16 tall, hanging from the top edge.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {0, 2}, {10, 22, 200, 16}},
        // Right half, pivot off-centre does not move a stretched rectangle without size change.
        {{0.5f, 0}, {1, 1}, {0.2f, 0.7f}, {0, 0}, {0, 0}, {110, 20, 100, 100}},
    };
    for (const Case& c : cases)
    {
        // Place works from the fields and the given parent rectangle alone, so no object or canvas
        // is needed.
        RectTransform rt;
        rt.AnchorMin = c.AnchorMin;
        rt.AnchorMax = c.AnchorMax;
        rt.Pivot = c.Pivot;
        rt.SizeDelta = c.SizeDelta;
        rt.AnchoredPosition = c.Position;
        // Labels a failure with the expected corner, since the cases have no names.
        SCOPED_TRACE(::testing::Message() << c.Expected.X << "," << c.Expected.Y);
        ExpectRect(rt.Place(parent), c.Expected.X, c.Expected.Y, c.Expected.Width, c.Expected.Height);
    }
}

TEST_F(CanvasFixture, ScalesToTheReferenceResolution)
{
    struct Case
    {
        int W, H;
        float Match;
        float Scale;
    };
    // The reference is 540 by 960. Match 0 follows the width and 1 the height; 0.5 takes the
    // geometric mean, so ratios of 2 and 1 give the square root of 2, not 1.5.
    const Case cases[] = {
        {540, 960, 0, 1},
        {1080, 1920, 0, 2},
        {1080, 1920, 1, 2},
        {1080, 960, 0, 2},
        {1080, 960, 1, 1},
        {1080, 960, 0.5f, std::sqrt(2.f)},
        {270, 960, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases)
    {
        Screen(c.W, c.H);
        Ui.Canvas->MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(Ui.Canvas->ScaleFactor(), c.Scale, 1e-5f) << c.W << "x" << c.H << " match " << c.Match;
        // The canvas measures the screen divided by the scale, so multiplying back must give the
        // pixels.
        const Rect r = Ui.Canvas->CanvasRect();
        EXPECT_NEAR(r.Width * c.Scale, c.W, 1e-3f);
        EXPECT_NEAR(r.Height * c.Scale, c.H, 1e-3f);
    }
}

TEST_F(CanvasFixture, ExpandScalesByTheTighterSideSoTheReferenceFitsWhole)
{
    Ui.Canvas->ScreenMatchMode = engine::ui::Canvas::ScaleMode::Expand;
    Ui.Canvas->MatchWidthOrHeight = 0.5f; // not used by this mode
    struct Case
    {
        int W, H;
        float Scale;
    };
    // The smaller ratio wins: at 960 by 540 the height gives 540 / 960 = 0.5625 and the width
    // about 1.78. The canvas is then 960 units tall and about 1707 wide, so the spare room goes to
    // the width.
    for (const Case& c : {Case{540, 960, 1}, Case{960, 540, 0.5625f}, Case{1080, 1920, 2},
                          Case{270, 960, 0.5f}, Case{1920, 960, 1}})
    {
        Screen(c.W, c.H);
        EXPECT_NEAR(Ui.Canvas->ScaleFactor(), c.Scale, 1e-5f) << c.W << "x" << c.H;
        const Rect r = Ui.Canvas->CanvasRect();
        EXPECT_GE(r.Width, 540 - 1e-3f);
        EXPECT_GE(r.Height, 960 - 1e-3f);
    }
}

TEST_F(CanvasFixture, NestedLayoutAndDrawingInScreenPixels)
{
    Screen(1080, 1920);
    engine::GameObject* panel = Ui.Panel("Panel", {100, 200}, {300, 400});
    engine::GameObject* child = Ui.Panel("Child", {0, 0}, {0, 0}, panel);
    auto* crt = child->GetComponent<RectTransform>();
    crt->Stretch();
    // On a stretched rectangle this is a size change: 20 less in each direction, which the centred
    // pivot splits into margins of 10. The panel at (100, 200) therefore holds a child at (110,
    // 210) of 280 by 380.
    crt->SizeDelta = {-20, -20};
    crt->Pivot = {0.5f, 0.5f};
    const auto list = Draw();
    ExpectRect(crt->GetRect(), 110, 210, 280, 380);
    ASSERT_EQ(list.Items.size(), 2u);
    // Corners are bottom-left, top-left, top-right, bottom-right, at twice the canvas units.
    EXPECT_EQ(list.Items[1].Corners[1], glm::vec2(220, 420));
    // The bottom-right corner is (110 + 280, 210 + 380) = (390, 590) in canvas units, doubled by
    // the scale of 2.
    EXPECT_EQ(list.Items[1].Corners[3], glm::vec2(780, 1180));
    // Inactive branches are neither laid out nor drawn.
    panel->SetActive(false);
    EXPECT_TRUE(Draw().Items.empty());
}

TEST_F(CanvasFixture, SafeAreaKeepsClearOfInsets)
{
    Screen(1080, 1920);
    // Insets are screen pixels, so at scale 2 they take 44 units off the top and 20 off the
    // bottom, 64 in all.
    E->Screen().SafeTop = 88;
    E->Screen().SafeBottom = 40;
    engine::GameObject* safe = Ui.Box("Safe", {0, 0}, {10, 10});
    // Replaces the Box's own 10 by 10 placement with the canvas area inside the insets.
    safe->AddComponent<engine::ui::SafeArea>();
    engine::GameObject* bar = Ui.Box("Bar", {0, 0}, {0, 50}, safe);
    auto* barRect = bar->GetComponent<RectTransform>();
    // Anchored across the parent's full top edge, the bar gets its width from the inset area and
    // keeps its own height of 50.
    barRect->AnchorMax = {1, 0};
    Ui.Canvas->Layout();
    ExpectRect(safe->GetComponent<RectTransform>()->GetRect(), 0, 44, 540, 960 - 64);
    ExpectRect(barRect->GetRect(), 0, 44, 540, 50);
}

TEST_F(CanvasFixture, CanvasGroupAlphaMultipliesDownTheTree)
{
    engine::GameObject* outer = Ui.Box("Outer", {0, 0}, {100, 100});
    outer->AddComponent<engine::ui::CanvasGroup>()->Alpha = 0.5f;
    engine::GameObject* inner = Ui.Panel("Inner", {0, 0}, {50, 50}, outer);
    inner->AddComponent<engine::ui::CanvasGroup>()->Alpha = 0.5f;
    inner->GetComponent<engine::ui::Image>()->ImageColor = {1, 0, 0, 0.8f};
    auto list = Draw();
    ASSERT_EQ(list.Items.size(), 1u);
    // Both groups and the image's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2. The colour channels
    // stay as they are.
    EXPECT_FLOAT_EQ(list.Items[0].Color.a, 0.2f);
    EXPECT_FLOAT_EQ(list.Items[0].Color.r, 1.f);
    // At zero alpha the whole branch is left out of the list instead of being drawn invisibly.
    outer->GetComponent<engine::ui::CanvasGroup>()->Alpha = 0;
    EXPECT_TRUE(Draw().Items.empty());
}

TEST_F(CanvasFixture, DrawOrderFollowsSortOrderAndBatchesShareTextures)
{
    auto texture = std::make_shared<engine::render::Image>(4, 4);
    auto sprite = engine::ui::Sprite::FromTexture(texture);
    for (int i = 0; i < 3; ++i)
        Ui.Panel(std::string("P").append(std::to_string(i)), {float(i), 0}, {10, 10})
            ->GetComponent<engine::ui::Image>()
            ->SetSprite(sprite);
    // Has no sprite, so it cannot join the textured batch of the three panels before it.
    Ui.Panel("Plain", {0, 0}, {10, 10});

    engine::GameObject* top = E->CreateObject("Top");
    top->AddComponent<RectTransform>();
    // A higher SortOrder is drawn later: 5 here against -1 for the fixture's canvas puts the green
    // panel last.
    top->AddComponent<engine::ui::Canvas>()->SortOrder = 5;
    engine::GameObject* topPanel = E->CreateObject("TopPanel", top);
    topPanel->AddComponent<RectTransform>();
    topPanel->AddComponent<engine::ui::Image>()->ImageColor = {0, 1, 0, 1};
    // Made first, drawn last.
    Ui.Canvas->SortOrder = -1;

    const auto list = Draw();
    ASSERT_EQ(list.Items.size(), 5u);
    // Batches join neighbouring items with the same texture, even across canvases: three with the
    // sprite, then the plain panel and the green one, both without a texture.
    ASSERT_EQ(list.Batches.size(), 2u);
    EXPECT_EQ(list.Batches[0].Texture, texture.get());
    EXPECT_EQ(list.Batches[0].Count, 3u);
    EXPECT_EQ(list.Batches[1].Texture, nullptr);
    EXPECT_EQ(list.Items.back().Color, glm::vec4(0, 1, 0, 1));
}
