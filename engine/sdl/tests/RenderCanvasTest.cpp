// The canvas through the window backend: a picture test of images, a 9-slice and text with an inline
// sprite, and SDL's own mouse events reaching a button through the input.
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/sdl/GlCanvasPainter.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
// The window, the canvas's reference resolution and the picture comparison share this size, so
// changing it also calls for a new stored picture.
constexpr int WIDTH = 180;
constexpr int HEIGHT = 320;
const std::string REFERENCE = std::string(GLOBKINS_TEST_DATA_DIR) + "/CanvasScene.png";

// A 16x16 frame: a dark 4-pixel border around a light middle, so a stretched 9-slice keeps thin edges.
std::shared_ptr<const render::Image> FrameImage()
{
    // The fill colours the whole image and the loop repaints only pixels 4 to 11 each way, leaving
    // 4 on every side. The fourth byte of each pixel stays as the fill set it.
    auto image = std::make_shared<render::Image>(16, 16, 0x203050ffu);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
        {
            std::uint8_t* p = image->Pixel(x, y);
            p[0] = 0xf0, p[1] = 0xe0, p[2] = 0x90;
        }
    return image;
}

// Four colours in quarters: a sprite drawn upside down or mirrored shows at once.
std::shared_ptr<const render::Image> QuarterImage()
{
    auto image = std::make_shared<render::Image>(8, 8, 0xffffffffu);
    const std::uint32_t colours[4] = {0xe04040ffu, 0x40c040ffu, 0x4060e0ffu, 0xf0c020ffu};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Integer division picks the quarter: pixel (5, 2) gives 0 * 2 + 1 = 1, and pixel (2,
            // 5) gives 1 * 2 + 0 = 2.
            const std::uint32_t c = colours[(y / 4) * 2 + x / 4];
            std::uint8_t* p = image->Pixel(x, y);
            p[0] = std::uint8_t(c >> 24), p[1] = std::uint8_t(c >> 16), p[2] = std::uint8_t(c >> 8);
        }
    return image;
}

// Builds engine, window, renderer and interface in that order, since the renderer needs the
// window's context. Ui is declared last, so it is destroyed first, while E still exists.
struct WindowFixture : ::testing::Test
{
    void SetUp() override
    {
        try
        {
            Window = std::make_unique<sdl::SdlWindow>(*E, "Canvas test", WIDTH, HEIGHT);
        }
        catch (const sdl::WindowError& e)
        {
            // Skipping leaves SetUp with the other pointers null. GoogleTest still runs TearDown,
            // where resetting a null pointer does nothing.
            GTEST_SKIP() << "no window: " << e.what();
        }
        Renderer = std::make_unique<sdl::GlRenderer>(*E);
        GameObject* cam = E->CreateObject("Camera");
        cam->AddComponent<render::Camera>()->BackgroundColor = Color(0.1f, 0.15f, 0.25f);
        Ui = std::make_unique<engine::testing::UiFixture>(E);
        Ui->Canvas->ReferenceResolution = {WIDTH, HEIGHT};
    }
    void TearDown() override
    {
        // The scene goes while the context is still there.
        E->Shutdown();
        // The renderer goes before the window, whose destructor deletes the OpenGL context.
        Renderer.reset();
        Window.reset();
    }

    engine::testing::TestEngine E;
    std::unique_ptr<sdl::SdlWindow> Window;
    std::unique_ptr<sdl::GlRenderer> Renderer;
    std::unique_ptr<engine::testing::UiFixture> Ui;
};

using RenderCanvas = WindowFixture;

TEST_F(RenderCanvas, ImagesNineSliceAndTextWithASpriteMatchTheStoredPicture)
{
    Ui->Panel("Plain", {10, 10}, {70, 40})->GetComponent<ui::Image>()->ImageColor =
        Color(0.9f, 0.3f, 0.5f, 1);
    // Overlaps the plain panel between x 50 and 80, so the picture also shows half-transparent
    // blending in draw order.
    Ui->Panel("Faded", {50, 30}, {70, 40})->GetComponent<ui::Image>()->ImageColor = Color(1, 1, 1, 0.5f);
    auto* picture = Ui->Panel("Picture", {130, 10}, {40, 40})->GetComponent<ui::Image>();
    picture->SetSprite(ui::Sprite::FromTexture(QuarterImage()));

    auto frame = std::make_shared<ui::Sprite>();
    frame->Texture = FrameImage();
    frame->Rect = {0, 0, 16, 16};
    // Matches the 4-pixel dark edge of FrameImage, so the cuts of the 9-slice fall exactly where
    // the colour changes.
    frame->Border = {4, 4, 4, 4};
    auto* sliced = Ui->Panel("Sliced", {10, 70}, {160, 60})->GetComponent<ui::Image>();
    sliced->SetSprite(frame);
    sliced->Kind = ui::ImageType::Sliced;

    auto sheet = std::make_shared<ui::SpriteSheet>();
    sheet->SetTexture(QuarterImage());
    auto icon = ui::Sprite::FromTexture(sheet->Texture);
    icon->Name = "icon";
    // The first sprite in the sheet, which is the one the tag <sprite=0> in the label asks for.
    sheet->Sprites.push_back(icon);
    auto* text = Ui->Box("Label", {10, 150}, {160, 80})->AddComponent<ui::Text>();
    text->SetText("Globkins <sprite=0> <color=#FFD54A>win</color>");
    text->SpriteSheets.push_back(sheet);
    text->FontSize = 22;

    E.Frames(2);
    // One quad each for plain, faded and picture, nine for the sliced frame, and eleven for the
    // letters: 8 in "Globkins" and 3 in "win". That makes 23, a lower bound because the inline
    // sprite is left out of the sum.
    EXPECT_GE(Renderer->CanvasPainter().LastQuads(), 1u + 1u + 1u + 9u + 11u);
    // One texture each: plain, picture, frame, glyphs, inline sprite.
    EXPECT_LE(Renderer->CanvasPainter().LastDrawCalls(), 6u);
    const std::string shot = (E.Data.Path() / "canvas.png").string();
    // Stops the test here on failure, as there would be no file to compare.
    ASSERT_TRUE(Renderer->SaveScreenshot(shot));
    sdl::testing::ExpectMatchesReference(shot, REFERENCE, WIDTH, HEIGHT);
}

// Sends press and release through SDL's real queue, so the path from PumpEvents through SdlInput
// to the button is tested as a whole.
TEST_F(RenderCanvas, SdlMouseClickPressesTheButtonUnderIt)
{
    GameObject* o = Ui->Panel("Play", {40, 100}, {100, 50});
    int clicks = 0;
    auto connection = o->AddComponent<ui::Button>()->OnClick.Subscribe([&] { clicks++; });
    E.Frames(1);

    auto push = [](Uint32 type, int x, int y)
    {
        // Zeroed first, so fields not set below have a known value. SDL_PushEvent copies the
        // event, so the local may go out of scope.
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    auto frame = [&]
    {
        // Pumping comes first so that the frame after it already sees the event. Press and release
        // each get a frame of their own.
        Window->PumpEvents();
        E.Frames(1);
    };
    // Window points; the drawable has the same size here.
    push(SDL_MOUSEBUTTONDOWN, 90, 125);
    // The point (90, 125) is the button's centre: 40 + 100 / 2 across and 100 + 50 / 2 down.
    frame();
    push(SDL_MOUSEBUTTONUP, 90, 125);
    frame();
    EXPECT_EQ(clicks, 1);
    // Same column, but y 250 lies well below the button, which ends at 100 + 50 = 150. The count
    // must therefore stay at 1.
    push(SDL_MOUSEBUTTONDOWN, 90, 250);
    frame();
    push(SDL_MOUSEBUTTONUP, 90, 250);
    frame();
    EXPECT_EQ(clicks, 1) << "a click beside the button";
}
} // namespace
