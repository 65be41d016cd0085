// What the window draws for the globe's looks: light that follows the camera, an outline that runs along
// the rim of a flat patch without covering it, smooth edges; and a camera's picture in the interface.
#include "engine/render/Outline.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/tests/SmallScene.h"
#include "engine/testing/UiFixture.h"
#include "engine/ui/CameraImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/component_wise.hpp>

using namespace engine;
using namespace engine::render;

namespace
{
using RenderPicture = sdl::testing::SmallScene;
using sdl::testing::HEIGHT;
using sdl::testing::WIDTH;

// Pixel column and row of a point in the plane z = 0 seen from the fixture's camera (world x grows to
// the left).
int Column(float x)
{
    return int(float(WIDTH) * 0.5f * (1 - x / (6 * std::tan(glm::radians(25.0f)))));
}

int Row(float y)
{
    return int(float(HEIGHT) * 0.5f * (1 - y / (6 * std::tan(glm::radians(25.0f)))));
}

GameObject* Square(Engine& e, float half, const Color& color)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->Positions = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}};
    mesh->SubMeshes = {{0, 1, 2, 0, 2, 3}};
    GameObject* o = e.CreateObject("Square");
    o->AddComponent<MeshFilter>()->SharedMesh = mesh;
    o->AddComponent<MeshRenderer>()->Materials = {std::make_shared<Material>("Unlit", "Square")};
    o->GetComponent<MeshRenderer>()->Materials[0]->SetColor(color);
    return o;
}
} // namespace

TEST_F(RenderPicture, TheFaceInViewIsLitTheSameFromEitherSide)
{
    GameObject* globe = E->CreateObject("Globe");
    globe->Transform().SetLocalScale(glm::vec3(3));
    globe->AddComponent<MeshFilter>()->SharedMesh = E->System<RenderSystem>().LoadMesh("Sphere");
    globe->AddComponent<MeshRenderer>()->GetMaterial().SetColor(Color(0.2f, 0.5f, 0.8f));
    auto lookFrom = [&](float z)
    {
        CameraObject->Transform().SetPosition({0, 0, z});
        CameraObject->Transform().SetRotation(LookRotation(glm::vec3(0, 0, -z)));
        E.Frames(1);
        return PixelAt(WIDTH / 2, HEIGHT / 2);
    };
    const glm::ivec3 front = lookFrom(-6), back = lookFrom(6);
    EXPECT_LE(glm::compMax(glm::abs(front - back)), 3) << "the far side is lit as well once in view";

    // A light fixed in the world leaves the far side in shade: what the test above guards against.
    E->System<RenderSystem>().Light.FollowsCamera = false;
    const glm::ivec3 shaded = lookFrom(6);
    EXPECT_LT(shaded.b, front.b - 40);
}

TEST_F(RenderPicture, AnOutlinedPatchGetsARimOutsideItsEdgeAndNothingOverIt)
{
    // As the border painter outlines a region: half see-through grey, only the visible parts, the fill
    // in the first transparent queue.
    GameObject* patch = Square(*E, 1, Color(0, 1, 0));
    auto* outline = patch->AddComponent<Outline>();
    outline->SetOutlineColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
    outline->SetOutlineWidth(0.3f);
    outline->SetOutlineMode(Outline::Mode::OutlineVisible);
    outline->SetFillRenderQueue(Material::QUEUE_TRANSPARENT);
    E.Frames(2);
    const Texture shot = Shot();
    auto at = [&](float x, float y)
    {
        const Color c = shot.GetPixel(Column(x), Row(y));
        return glm::ivec3(glm::round(glm::vec3(c.r, c.g, c.b) * 255.0f));
    };
    EXPECT_EQ(at(0, 0), glm::ivec3(0, 255, 0)) << "the patch itself is not covered";
    EXPECT_EQ(at(0.8f, 0.8f), glm::ivec3(0, 255, 0)) << "not even next to its edge";
    const glm::ivec3 background = glm::round(glm::vec3(0.1f, 0.15f, 0.25f) * 255.0f);
    const glm::ivec3 rim = glm::round(glm::mix(glm::vec3(background), glm::vec3(127.5f), 0.5f));
    for (const glm::vec2& p : {glm::vec2(1.15f, 0), glm::vec2(0, -1.15f), glm::vec2(-1.15f, 0.5f)})
        EXPECT_LE(glm::compMax(glm::abs(at(p.x, p.y) - rim)), 3) << "the rim at " << p.x << ", " << p.y;
    EXPECT_LE(glm::compMax(glm::abs(at(1.6f, 0) - background)), 2) << "nothing beyond the rim";
    EXPECT_LE(glm::compMax(glm::abs(at(0, 1.6f) - background)), 2);
}

TEST_F(RenderPicture, EdgesAreSmoothedWhenMultisampled)
{
    Gl->Multisamples = 4;
    GameObject* square = Square(*E, 1.2f, Color(1, 1, 1));
    square->Transform().SetEulerAngles({0, 0, 20});
    auto blended = [&]
    {
        E.Frames(1);
        const Texture shot = Shot();
        int count = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
            {
                const float g = shot.GetPixel(x, y).g;
                if (g > 0.2f && g < 0.9f) ++count;
            }
        return count;
    };
    EXPECT_GT(blended(), 100) << "the slanted edges shade off";
    Gl->Multisamples = 0;
    EXPECT_EQ(blended(), 0) << "without samples every pixel is square or background";
}

// A camera's picture in the interface: upright (the GPU keeps its rows bottom first), and what it alone
// sees stays out of the screen's own view.
TEST_F(RenderPicture, ACameraImageShowsItsCameraUprightBesideTheScene)
{
    constexpr int COPY_LAYER = 5;
    CameraObject->GetComponent<Camera>()->CullingMask = ~(1u << COPY_LAYER);
    // In the upper half of the view.
    GameObject* square = Square(*E, 1.f, Color(1, 0, 0));
    square->Transform().SetPosition({0, 1, 0});
    square->SetLayer(COPY_LAYER);
    GameObject* eye = E->CreateObject("Eye");
    eye->Transform().SetPosition({0, 0, -6});
    auto* copyCamera = eye->AddComponent<Camera>();
    copyCamera->SetEnabled(false);
    copyCamera->FieldOfView = 50;
    copyCamera->CullingMask = 1u << COPY_LAYER;
    copyCamera->BackgroundColor = Color(0, 1, 0);

    engine::testing::UiFixture ui(E);
    ui.Canvas->ReferenceResolution = {WIDTH, HEIGHT};
    GameObject* box = ui.Box("Copy", {0, 0}, {WIDTH / 2, HEIGHT});
    box->SetActive(false);
    auto* image = box->AddComponent<ui::CameraImage>();
    image->Source = Ref(copyCamera);
    image->TextureSize = {WIDTH / 2, HEIGHT};
    box->SetActive(true);
    E.Frames(1);

    const glm::ivec3 top = PixelAt(WIDTH / 4, Row(1)), bottom = PixelAt(WIDTH / 4, Row(-1.5f));
    EXPECT_GT(top.r, 200) << "the square is in the image's upper half";
    EXPECT_LT(top.g, 60);
    EXPECT_GT(bottom.g, 200) << "below it the image's camera's own background";
    EXPECT_LT(bottom.r, 60);
    // Where the screen's camera would see the square, right of the image.
    ASSERT_GT(Column(-0.5f), WIDTH / 2);
    EXPECT_TRUE(IsBackground(Column(-0.5f), Row(1))) << "the screen's camera drew the image camera's square";
}
