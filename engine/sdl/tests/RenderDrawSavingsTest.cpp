// The window's shortcuts must not change the picture: a mesh showing only its back is skipped only where
// back faces are culled anyway, a merged run of lines is drawn anew whenever a line or its parent moves,
// and batched meshes still switch off, recolour and move one by one.
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/sdl/tests/SmallScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::render;

namespace
{
using RenderDrawSavings = sdl::testing::SmallScene;
using sdl::testing::HEIGHT;
using sdl::testing::WIDTH;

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

TEST_F(RenderDrawSavings, BatchedMeshesDrawInOneCallAndStillSwitchRecolourAndMoveOneByOne)
{
    // Four small squares in a row under one parent, coloured per vertex, one material.
    GameObject* parent = E->CreateObject("Regions");
    auto material = std::make_shared<Material>("Unlit", "Regions");
    std::vector<MeshRenderer*> squares;
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* o = E->CreateObject("Region", parent);
        o->Transform().SetPosition({1.5f - float(i), 0, 0});
        auto mesh = Square();
        for (auto& p : mesh->Positions)
            p *= 0.4f;
        mesh->Colors.assign(4, glm::vec4(0, 1, 0, 1));
        o->AddComponent<MeshFilter>()->SharedMesh = mesh;
        auto* r = o->AddComponent<MeshRenderer>();
        r->Materials = {material};
        r->Batched = true;
        squares.push_back(r);
        meshes.push_back(mesh);
    }
    // The camera looks along +z, so world x grows to the left.
    const float half = 6 * std::tan(glm::radians(25.0f));
    auto column = [&](float x) { return int(float(WIDTH) * 0.5f * (1 - x / half)); };
    const int middle = HEIGHT / 2;
    E.Frames(1);
    EXPECT_EQ(DrawsOf("Regions"), 1u) << "four squares in one draw";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PixelAt(column(1.5f - float(i)), middle), glm::ivec3(0, 255, 0)) << "square " << i;

    squares[1]->SetEnabled(false);
    meshes[2]->Colors.assign(4, glm::vec4(1, 0, 0, 1));
    meshes[2]->MarkChanged();
    E.Frames(1);
    EXPECT_TRUE(IsBackground(column(0.5f), middle)) << "a square switched off is not drawn";
    EXPECT_EQ(PixelAt(column(-0.5f), middle), glm::ivec3(255, 0, 0)) << "a recoloured square shows it";
    EXPECT_EQ(PixelAt(column(1.5f), middle), glm::ivec3(0, 255, 0)) << "the others keep theirs";
    EXPECT_EQ(DrawsOf("Regions"), 2u);

    squares[1]->SetEnabled(true);
    squares[3]->Transform().SetPosition({-2.5f, 0, 0});
    parent->Transform().SetPosition({0, 1, 0});
    E.Frames(1);
    const int upper = int(float(HEIGHT) * 0.5f * (1 - 1 / half));
    EXPECT_EQ(PixelAt(column(0.5f), upper), glm::ivec3(0, 255, 0)) << "switched on again, with its parent";
    EXPECT_TRUE(IsBackground(column(-1.5f), upper)) << "the moved square left its place";
    EXPECT_EQ(PixelAt(column(-2.5f), upper), glm::ivec3(0, 255, 0)) << "and shows where it went";
    EXPECT_TRUE(IsBackground(column(0.5f), middle)) << "nothing is left where the parent was";
}
} // namespace
