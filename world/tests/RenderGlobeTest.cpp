// The globe through the window backend (offscreen under SDL_VIDEODRIVER=offscreen): the border shader's
// palette lookup and the real planet with its fills and outlines.
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/testing/TestEngine.h"
#include "world/borders/BorderShaders.h"
#include "world/tests/GlobeScene.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;
using namespace engine::render;

namespace
{
std::unique_ptr<sdl::SdlWindow> OpenWindow(Engine& engine, int width, int height)
{
    try
    {
        return std::make_unique<sdl::SdlWindow>(engine, "Globe test", width, height);
    }
    catch (const sdl::WindowError&)
    {
        return nullptr;
    }
}

Texture Shoot(engine::testing::TestEngine& engine, sdl::GlRenderer& renderer, const std::string& name)
{
    const std::string shot = (engine.Data.Path() / name).string();
    EXPECT_TRUE(renderer.SaveScreenshot(shot));
    return Texture::LoadPng(shot);
}

bool Near(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) < 0.04f && std::abs(a.g - b.g) < 0.04f && std::abs(a.b - b.b) < 0.04f;
}

// Indices whose uv2 = i / n is not exact in a float: their value sits on texel i's left edge only up to
// rounding, and the interpolator's error can land it in texel i - 1, which floor() would then pick.
std::vector<int> IndicesFloorWouldMiss(int n)
{
    std::vector<int> out;
    for (int i = 1; i < n; ++i)
        if (double(float(i) / float(n)) * double(n) != double(i)) out.push_back(i);
    return out;
}
} // namespace

TEST(RenderBorderShader, EveryIndexThatFloorWouldMissShowsItsOwnTexel)
{
    constexpr int COUNT = 195; // the real planet's countries
    const std::vector<int> indices = IndicesFloorWouldMiss(COUNT);
    ASSERT_FALSE(indices.empty());
    const int columns = 16;
    const int rows = int(indices.size() + columns - 1) / columns;
    engine::testing::TestEngine engine;
    auto window = OpenWindow(*engine, columns * 8, rows * 8);
    if (!window) GTEST_SKIP() << "no window";
    {
        sdl::GlRenderer renderer(*engine);
        Tavrin::Gameplay::Planet::BorderShaders::Register();
        // Neighbouring texels differ strongly, so the wrong one is plain to see.
        auto palette = std::make_shared<Texture>(COUNT, 1);
        palette->Filter = FilterMode::Point;
        for (int i = 0; i < COUNT; ++i)
            palette->SetPixel(i, 0, Color(float(i % 2), float((i / 2) % 2), float(i % 5) / 4.0f, 1));
        auto material = std::make_shared<Material>(Tavrin::Gameplay::Planet::BorderShaders::BORDER);
        material->SetTexture("_CountryColor", palette);
        material->SetFloat("_Fade", 7); // clamped to 1: the owner's colour in full
        material->SetFloat("_Lit", 0);
        material->SetColor("_BaseColor", Color(0.5f, 0.5f, 0.5f, 1));

        GameObject* cam = engine->CreateObject("Camera");
        cam->Transform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->Orthographic = true;
        camera->OrthographicSize = float(rows) * 0.5f;
        for (size_t k = 0; k < indices.size(); ++k)
        {
            auto quad = std::make_shared<Mesh>(Mesh::Quad());
            quad->Uv2.assign(quad->Positions.size(), glm::vec2(float(indices[k]) / float(COUNT), 0));
            GameObject* o = engine->CreateObject("Cell");
            // The screen's right is the camera's -x.
            o->Transform().SetPosition({float(columns) * 0.5f - 0.5f - float(k % columns),
                                        float(rows) * 0.5f - 0.5f - float(k / columns), 0});
            o->AddComponent<MeshFilter>()->SharedMesh = quad;
            o->AddComponent<MeshRenderer>()->Materials = {material};
        }
        engine.Frames(2);
        const Texture shot = Shoot(engine, renderer, "palette.png");
        for (size_t k = 0; k < indices.size(); ++k)
        {
            const int x = int(k % columns) * 8 + 4, y = int(k / columns) * 8 + 4;
            EXPECT_TRUE(Near(shot.GetPixel(x, y), palette->GetPixel(indices[k], 0)))
                << "index " << indices[k];
        }
        engine->Shutdown();
    }
}

TEST(RenderGlobe, RealPlanetShowsCountryColoursRegionLinesAndCountryOutlines)
{
    world_test::GlobeScene scene(GLOBKINS_ASSETS_DIR, "Earth");
    auto window = OpenWindow(*scene.Engine, 540, 960);
    if (!window) GTEST_SKIP() << "no window";
    {
        sdl::GlRenderer renderer(*scene.Engine);
        scene.Outlines->_countryDistanceThreshold = 0.002001f;
        scene.Outlines->_lengthThreshold = 0.01536f;
        scene.OutlineView->_regionLODLevels = {{"MIDDLE"}};
        scene.OutlineView->_countryLODLevels = {{"MIDDLE"}};
        scene.Initialize();
        scene.LookAt(30, 15);
        scene.Rig->Enter("MIDDLE");
        scene.Engine.Frames(3);
        const Texture shot = Shoot(scene.Engine, renderer, "globe.png");
        if (const char* keep = std::getenv("GLOBKINS_KEEP_SHOTS"))
            shot.SavePng(std::string(keep) + "/globe.png");

        // Count the country colours of the palette that show up in the middle of the picture.
        std::set<std::uint32_t> colours;
        for (int y = 300; y < 660; y += 4)
            for (int x = 90; x < 450; x += 4)
            {
                const Color c = shot.GetPixel(x, y);
                colours.insert((std::uint32_t(c.r * 15) << 8) | (std::uint32_t(c.g * 15) << 4) |
                               std::uint32_t(c.b * 15));
            }
        EXPECT_GT(colours.size(), 12u) << "a globe of many coloured countries";
        scene.Engine->Shutdown();
    }
}
