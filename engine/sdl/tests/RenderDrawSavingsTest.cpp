// The window's shortcuts must not change the picture: a mesh showing only its back is skipped only where
// back faces are culled anyway, and a merged run of lines is drawn anew whenever a line or its parent moves.
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::render;

namespace
{
constexpr int WIDTH = 120;
constexpr int HEIGHT = 120;
const Color BACKGROUND(0.1f, 0.15f, 0.25f);

struct RenderDrawSavings : ::testing::Test
{
    void SetUp() override
    {
        try
        {
            Window = std::make_unique<sdl::SdlWindow>(*E, "Draw savings test", WIDTH, HEIGHT);
        }
        catch (const sdl::WindowError& e)
        {
            GTEST_SKIP() << "no window: " << e.what();
        }
        Gl = std::make_unique<sdl::GlRenderer>(*E);
        Gl->CountDraws = true;
        GameObject* cam = E->CreateObject("Camera");
        cam->Transform().SetPosition({0, 0, -6});
        auto* camera = cam->AddComponent<Camera>();
        camera->BackgroundColor = BACKGROUND;
        camera->FieldOfView = 50;
    }
    void TearDown() override
    {
        E->Shutdown();
        Gl.reset();
        Window.reset();
    }

    // Red, green and blue of a pixel, y from the top.
    glm::ivec3 PixelAt(int x, int y)
    {
        const std::string shot = (E.Data.Path() / "shot.png").string();
        EXPECT_TRUE(Gl->SaveScreenshot(shot));
        const Color c = Texture::LoadPng(shot).GetPixel(x, y);
        return glm::ivec3(glm::round(glm::vec3(c.r, c.g, c.b) * 255.0f));
    }
    bool IsBackground(int x, int y)
    {
        const glm::ivec3 p = PixelAt(x, y),
                         b = glm::round(glm::vec3(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b) * 255.0f);
        return glm::all(glm::lessThanEqual(glm::abs(p - b), glm::ivec3(2)));
    }
    std::size_t DrawsOf(const std::string& material) const
    {
        auto it = Gl->DrawCounts().find(material);
        return it == Gl->DrawCounts().end() ? 0 : it->second.DrawCalls;
    }

    engine::testing::TestEngine E;
    std::unique_ptr<sdl::SdlWindow> Window;
    std::unique_ptr<sdl::GlRenderer> Gl;
};

// A square in the xy plane at the origin whose front (counter-clockwise) faces the camera at -z.
std::shared_ptr<Mesh> Square()
{
    auto m = std::make_shared<Mesh>();
    m->Positions = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    m->SubMeshes = {{0, 1, 2, 0, 2, 3}};
    return m;
}

TEST_F(RenderDrawSavings, AMeshShowingItsBackIsSkippedOnlyWhereBackFacesAreCulled)
{
    ShaderSource twoSided = *ShaderLibrary::Find("Unlit");
    twoSided.Name = "Test/TwoSided";
    twoSided.Cull = CullMode::Off;
    ShaderLibrary::Register(twoSided);

    GameObject* square = E->CreateObject("Square");
    square->AddComponent<MeshFilter>()->SharedMesh = Square();
    auto* renderer = square->AddComponent<MeshRenderer>();
    renderer->Materials = {std::make_shared<Material>("Unlit", "Culled")};
    renderer->Materials[0]->SetColor(Color(1, 0.5f, 0));
    E.Frames(1);
    ASSERT_EQ(DrawsOf("Culled"), 1u) << "the square faces the camera";
    ASSERT_FALSE(IsBackground(WIDTH / 2, HEIGHT / 2));

    square->Transform().SetEulerAngles({0, 180, 0});
    E.Frames(1);
    EXPECT_EQ(DrawsOf("Culled"), 1u) << "turned away it is not drawn";
    EXPECT_TRUE(IsBackground(WIDTH / 2, HEIGHT / 2));

    renderer->Materials[0]->Shader = twoSided.Name;
    renderer->Materials[0]->Name = "TwoSided";
    E.Frames(1);
    EXPECT_EQ(DrawsOf("TwoSided"), 1u) << "a two-sided material shows the back";
    EXPECT_FALSE(IsBackground(WIDTH / 2, HEIGHT / 2));

    // A mirroring scale turns the winding round: the back now faces the camera as a front.
    renderer->Materials[0]->Shader = "Unlit";
    renderer->Materials[0]->Name = "Mirrored";
    square->Transform().SetLocalScale({-1, 1, 1});
    E.Frames(1);
    EXPECT_EQ(DrawsOf("Mirrored"), 1u);
    EXPECT_FALSE(IsBackground(WIDTH / 2, HEIGHT / 2));
}

TEST_F(RenderDrawSavings, MergedLinesFollowTheirParentTheirPointsAndTheirWidth)
{
    GameObject* parent = E->CreateObject("Lines");
    auto material = std::make_shared<Material>("Line", "Lines");
    std::vector<LineRenderer*> lines;
    for (float y : {-0.5f, 0.5f})
    {
        auto* line = E->CreateObject("Line", parent)->AddComponent<LineRenderer>();
        line->UseWorldSpace = false;
        line->SetPositions({{-2, y, 0}, {-1, y, 0}});
        line->SetWidths(0.1f, 0.1f);
        line->SetColors(Color(1, 1, 1), Color(1, 1, 1));
        line->Materials = {material};
        lines.push_back(line);
    }
    // Pixels of points in the plane z = 0; the camera looks along +z, so world x grows to the left.
    const float half = 6 * std::tan(glm::radians(25.0f));
    auto column = [&](float x) { return int(float(WIDTH) * 0.5f * (1 - x / half)); };
    auto row = [&](float y) { return int(float(HEIGHT) * 0.5f * (1 - y / half)); };
    const int start = column(-1.5f), moved = column(1.5f), upper = row(0.5f), lower = row(-0.5f);
    E.Frames(1);
    ASSERT_FALSE(IsBackground(start, upper));
    ASSERT_FALSE(IsBackground(start, lower));
    EXPECT_EQ(DrawsOf("Lines"), 1u) << "both lines in one draw";

    parent->Transform().SetPosition({3, 0, 0});
    E.Frames(1);
    EXPECT_TRUE(IsBackground(start, upper));
    EXPECT_FALSE(IsBackground(moved, upper)) << "the lines moved with their parent";
    EXPECT_FALSE(IsBackground(moved, lower));

    lines[0]->SetPositions({{-5, -0.5f, 0}, {-4, -0.5f, 0}}); // back where it started, in the world
    E.Frames(1);
    EXPECT_FALSE(IsBackground(moved, upper)) << "the other line stays";
    EXPECT_TRUE(IsBackground(moved, lower)) << "the moved line left";
    EXPECT_FALSE(IsBackground(start, lower)) << "and is drawn where it went";

    const int besideUpper = upper - 6;
    ASSERT_TRUE(IsBackground(moved, besideUpper));
    lines[1]->WidthMultiplier = 8;
    E.Frames(1);
    EXPECT_FALSE(IsBackground(moved, besideUpper)) << "the wider line reaches beside itself";
}
} // namespace
