// Draws a small scene through the window backend (offscreen under SDL_VIDEODRIVER=offscreen) and compares
// it with the stored picture. GLOBKINS_UPDATE_REFERENCES=1 writes the picture anew instead.
#include "engine/physics/ColliderComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace engine::render;

namespace
{
const std::string REFERENCE = std::string(GLOBKINS_TEST_DATA_DIR) + "/TestScene.png";

// Places every object with fixed numbers, so that each run gives the same scene. Changing a
// position, colour or size here calls for a new stored picture.
void BuildScene(Engine& e)
{
    RenderSystem& rs = e.System<RenderSystem>();
    GameObject* cam = e.CreateObject("Camera");
    // The camera looks along +z from here, so a smaller z is nearer to it and world x grows to the
    // left of the picture.
    cam->Transform().SetPosition({0, 0, -6});
    auto* camera = cam->AddComponent<Camera>();
    camera->BackgroundColor = Color(0.1f, 0.15f, 0.25f);
    camera->FieldOfView = 50;

    GameObject* globe = e.CreateObject("Globe");
    globe->Transform().SetLocalScale(glm::vec3(2.4f));
    globe->AddComponent<MeshFilter>()->SharedMesh = rs.LoadMesh("Sphere");
    auto* body = globe->AddComponent<MeshRenderer>();
    body->GetMaterial().SetColor(Color(0.24f, 0.55f, 0.85f));

    GameObject* cube = e.CreateObject("Cube");
    // In front of the globe's centre and turned about two axes, so several differently lit faces
    // show.
    cube->Transform().SetPosition({0.9f, -0.9f, -2.2f});
    cube->Transform().SetEulerAngles({30, 40, 0});
    cube->Transform().SetLocalScale(glm::vec3(0.7f));
    cube->AddComponent<MeshFilter>()->SharedMesh = rs.LoadMesh("Cube");
    cube->AddComponent<MeshRenderer>()->GetMaterial().SetColor(Color(0.95f, 0.6f, 0.2f));
    auto* outline = cube->AddComponent<Outline>();
    outline->SetOutlineColor(Color(1, 1, 1));
    outline->SetOutlineWidth(0.06f);
    outline->SetOutlineMode(Outline::Mode::OutlineVisible);

    auto* ring = e.CreateObject("Ring")->AddComponent<LineRenderer>();
    std::vector<glm::vec3> points;
    for (int i = 0; i < 24; ++i)
    {
        // Spreads 24 points over a full turn on a flat ellipse: i = 6 is a quarter turn and gives
        // about (0, 0.9, -1.5).
        const float a = float(i) / 24.0f * 6.2831853f;
        points.emplace_back(std::cos(a) * 1.5f, 0.6f + std::sin(a) * 0.3f, -1.5f);
    }
    ring->SetPositions(points);
    // The last point, i = 23, stops 15 degrees short of the first, and the loop closes that gap
    // without a repeated point.
    ring->SetLoop(true);
    ring->SetWidths(0.05f, 0.05f);
    ring->SetColors(Color(1, 0.9f, 0.2f), Color(1, 0.3f, 0.6f));
    // Scales the widths set above: 0.05 * 1.5 = 0.075.
    ring->WidthMultiplier = 1.5f;

    auto checker = std::make_shared<Texture>(4, 4);
    // Point filtering keeps the edges between the four by four cells hard when the texture is
    // enlarged; blending would blur them.
    checker->Filter = FilterMode::Point;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker->SetPixel(x, y, (x + y) % 2 ? Color(1, 1, 1) : Color(0.9f, 0.2f, 0.3f));
    GameObject* sprite = e.CreateObject("Flag");
    sprite->Transform().SetPosition({-1.0f, 1.3f, -2});
    auto* sr = sprite->AddComponent<SpriteRenderer>();
    sr->Sprite = checker;
    // Not square, unlike the texture, so each cell comes out 0.2 wide and 0.125 high.
    sr->Size = {0.8f, 0.5f};

    GameObject* label = e.CreateObject("Label");
    label->Transform().SetPosition({0, -1.5f, -2});
    label->Transform().SetEulerAngles({0, 180, 0}); // text reads from its +z side: turn it to the camera
    auto* text = label->AddComponent<WorldText>();
    text->SetText("Globkins");
    text->SetCharacterSize(0.5f);
    text->SetColor(Color(1, 1, 1));
}

TEST(RenderScreenshot, SmallSceneMatchesTheStoredPicture)
{
    engine::testing::TestEngine engine;
    // Declared outside the try block so that it lives through the whole test, and after the engine
    // so that it is destroyed before it.
    std::unique_ptr<sdl::SdlWindow> window;
    try
    {
        window = std::make_unique<sdl::SdlWindow>(*engine, "Screenshot test", 180, 320);
    }
    catch (const sdl::WindowError& e)
    {
        GTEST_SKIP() << "no window: " << e.what();
    }
    {
        // The inner block ends the renderer's life before the window's, so its clean-up still has
        // an OpenGL context.
        sdl::GlRenderer renderer(*engine);
        BuildScene(*engine);
        engine.Frames(3);
        const std::string shot = (engine.Data.Path() / "shot.png").string();
        ASSERT_TRUE(renderer.SaveScreenshot(shot));
        sdl::testing::ExpectMatchesReference(shot, REFERENCE, 180, 320);
        // On a mismatch the drawn picture is kept under a fixed name in the test's temporary
        // directory for comparing by eye. Overwriting is needed because a file from an earlier
        // failure would otherwise make the copy throw.
        if (HasFailure())
            std::filesystem::copy_file(shot, ::testing::TempDir() + "/RenderScreenshot-actual.png",
                                       std::filesystem::copy_options::overwrite_existing);
        engine->Shutdown(); // the scene goes while the context is still there
    }
}
} // namespace
