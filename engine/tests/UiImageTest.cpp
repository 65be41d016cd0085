#include "engine/render/Image.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using engine::ui::DrawList;
using engine::ui::FillMethod;
using engine::ui::GraphicContext;
using engine::ui::ImageType;

namespace
{
struct Drawn
{
    engine::ui::Image Image;
    DrawList List;
    void Populate(engine::ui::Rect area, float scale = 1.f)
    {
        List.Clear();
        GraphicContext c;
        c.Area = area;
        c.Scale = scale;
        Image.Populate(c, List);
    }
    // Total area of the quads (triangles repeat a corner), by the shoelace formula.
    float CoveredArea() const
    {
        float sum = 0;
        for (auto& d : List.Items)
        {
            float twice = 0;
            for (int i = 0; i < 4; ++i)
            {
                const glm::vec2 a = d.Corners[i], b = d.Corners[(i + 1) % 4];
                twice += a.x * b.y - b.x * a.y;
            }
            sum += std::abs(twice) * 0.5f;
        }
        return sum;
    }
};

std::shared_ptr<engine::ui::Sprite> SlicedSprite()
{
    auto texture = std::make_shared<engine::render::Image>(128, 64);
    auto s = std::make_shared<engine::ui::Sprite>();
    s->Texture = texture;
    s->Rect = {64, 0, 64, 64}; // the right half of the texture
    s->Border = {16, 16, 16, 16};
    return s;
}
} // namespace

TEST(UiImageTest, NineSliceKeepsCornersAtSpriteSize)
{
    Drawn d;
    d.Image.SetSprite(SlicedSprite());
    d.Image.Kind = ImageType::Sliced;
    d.Populate({0, 0, 200, 100});
    ASSERT_EQ(d.List.Items.size(), 9u);
    // Top-left corner quad: 16x16 units, the sprite's top-left 16 pixels (u from 0.5 to 0.625).
    const auto& corner = d.List.Items[0];
    EXPECT_EQ(corner.Corners[1], glm::vec2(0, 0));
    EXPECT_EQ(corner.Corners[3], glm::vec2(16, 16));
    EXPECT_FLOAT_EQ(corner.Uvs[1].x, 0.5f);
    EXPECT_FLOAT_EQ(corner.Uvs[3].x, 0.625f);
    EXPECT_FLOAT_EQ(corner.Uvs[3].y, 0.25f);
    // The centre stretches over the rest.
    EXPECT_EQ(d.List.Items[4].Corners[1], glm::vec2(16, 16));
    EXPECT_EQ(d.List.Items[4].Corners[3], glm::vec2(184, 84));
    EXPECT_FLOAT_EQ(d.CoveredArea(), 200 * 100);

    // At twice the scale the borders cover twice the screen pixels.
    d.Populate({0, 0, 400, 200}, 2.f);
    EXPECT_EQ(d.List.Items[0].Corners[3], glm::vec2(32, 32));

    // Narrower than both borders: they shrink together and the middle column goes.
    d.Populate({0, 0, 20, 100});
    EXPECT_EQ(d.List.Items.size(), 6u);
    EXPECT_EQ(d.List.Items[0].Corners[3], glm::vec2(10, 16));
    EXPECT_FLOAT_EQ(d.CoveredArea(), 20 * 100);
}

TEST(UiImageTest, FillAmountCutsTheQuadAndItsUvs)
{
    struct Case
    {
        FillMethod Method;
        int Origin;
        glm::vec2 Min, Max;
        glm::vec4 Uv; // u0 v0 u1 v1 of the top-left and bottom-right corners
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {0, 0}, {25, 40}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, 1, {75, 0}, {100, 40}, {0.75f, 0, 1, 1}},
        {FillMethod::Vertical, 0, {0, 30}, {100, 40}, {0, 0.75f, 1, 1}}, // from the bottom
        {FillMethod::Vertical, 1, {0, 0}, {100, 10}, {0, 0, 1, 0.25f}},
    };
    for (const Case& c : cases)
    {
        Drawn d;
        d.Image.Kind = ImageType::Filled;
        d.Image.Method = c.Method;
        d.Image.FillOrigin = c.Origin;
        d.Image.FillAmount = 0.25f;
        d.Populate({0, 0, 100, 40});
        ASSERT_EQ(d.List.Items.size(), 1u);
        const auto& q = d.List.Items[0];
        SCOPED_TRACE(::testing::Message() << int(c.Method) << "/" << c.Origin);
        EXPECT_EQ(q.Corners[1], c.Min);
        EXPECT_EQ(q.Corners[3], c.Max);
        EXPECT_EQ(q.Uvs[1], glm::vec2(c.Uv.x, c.Uv.y));
        EXPECT_EQ(q.Uvs[3], glm::vec2(c.Uv.z, c.Uv.w));
    }
}

TEST(UiImageTest, RadialFillCoversItsShareOfTheRectangle)
{
    Drawn d;
    d.Image.Kind = ImageType::Filled;
    d.Image.Method = FillMethod::Radial360;
    d.Image.FillOrigin = 2; // from the top
    // The amount is a share of the turn; at eighths of it the share of the area is the same.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 1.f})
    {
        d.Image.FillAmount = amount;
        d.Populate({0, 0, 100, 60});
        EXPECT_NEAR(d.CoveredArea(), 6000 * amount, 1.f) << amount;
    }
    // In between, the sweep stops at its angle (measured in the unit square the rectangle maps to).
    d.Image.FillAmount = 0.1f;
    d.Populate({0, 0, 100, 60});
    ASSERT_FALSE(d.List.Items.empty());
    const glm::vec2 end = (d.List.Items.back().Corners[2] - glm::vec2(50, 30)) / glm::vec2(100, 60);
    EXPECT_NEAR(std::atan2(end.x, -end.y), 0.1f * 2 * 3.14159265f, 1e-4f);
    // A quarter clockwise from the top covers the top-right quadrant only.
    d.Image.FillAmount = 0.25f;
    d.Populate({0, 0, 100, 60});
    for (auto& q : d.List.Items)
        for (auto& p : q.Corners)
        {
            EXPECT_GE(p.x, 50 - 1e-3f);
            EXPECT_LE(p.y, 30 + 1e-3f);
        }
    // Counter-clockwise mirrors it.
    d.Image.FillClockwise = false;
    d.Populate({0, 0, 100, 60});
    for (auto& q : d.List.Items)
        for (auto& p : q.Corners)
            EXPECT_LE(p.x, 50 + 1e-3f);

    d.Image.FillAmount = 0;
    d.Populate({0, 0, 100, 60});
    EXPECT_TRUE(d.List.Items.empty());
}

TEST(CpuImageTest, DecodesPngAndNamesWhatItCannotRead)
{
    const unsigned char pixels[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::vector<unsigned char> png;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size)
        {
            auto* out = static_cast<std::vector<unsigned char>*>(ctx);
            out->insert(out->end(), static_cast<unsigned char*>(data),
                        static_cast<unsigned char*>(data) + size);
        },
        &png, 2, 1, 4, pixels, 8);
    const auto image = engine::render::Image::Decode(png, "test.png");
    ASSERT_EQ(image.Width(), 2);
    ASSERT_EQ(image.Height(), 1);
    EXPECT_EQ(image.Pixel(1, 0)[2], 255);
    EXPECT_EQ(image.Pixel(1, 0)[3], 128);

    const std::vector<unsigned char> junk = {1, 2, 3, 4};
    try
    {
        engine::render::Image::Decode(junk, "Sprites/Broken");
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("Sprites/Broken"), std::string::npos);
    }
}
