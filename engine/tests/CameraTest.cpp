/*
 * Checks how a camera maps between world and screen, and which camera counts as the main one. The
 * parameterised tests run the same checks on perspective and orthographic cameras, with and
 * without a turn, while the plain tests pin exact pixels. Screen points are pixels from the
 * top-left of a 540 by 960 screen, with the depth along the camera's forward axis as the third
 * component.
 */
#include "engine/render/Camera.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::render;

namespace
{
struct CameraCase
{
    const char* Name;
    bool Orthographic;
    glm::vec3 Position;
    glm::vec3 Euler;
};

class CameraProjection : public ::testing::TestWithParam<CameraCase>
{
protected:
    // Each case gets its own engine, which has to exist before SetUp creates the camera in it.
    engine::testing::TestEngine engine;
    Camera* camera = nullptr;
    void SetUp() override
    {
        GameObject* o = engine->CreateObject("Camera");
        o->Transform().SetPosition(GetParam().Position);
        o->Transform().SetEulerAngles(GetParam().Euler);
        camera = o->AddComponent<Camera>();
        camera->Orthographic = GetParam().Orthographic;
        camera->FieldOfView = 50;
        camera->OrthographicSize = 3;
    }
};

TEST_P(CameraProjection, ScreenAndWorldPointsRoundTrip)
{
    // The centre, two opposite corners and an off-centre pixel, each at a different depth.
    for (glm::vec3 screen :
         {glm::vec3(270, 480, 5), glm::vec3(0, 0, 2), glm::vec3(540, 960, 40), glm::vec3(13, 901, 0.7f)})
    {
        const glm::vec3 world = camera->ScreenToWorldPoint(screen);
        const glm::vec3 back = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_NEAR(back.z, screen.z, 1e-3f);
    }
}

TEST_P(CameraProjection, ScreenCentreLiesAlongForwardAndRaysHitTheirPoint)
{
    const Transform& t = camera->Transform();
    const glm::vec3 centre = camera->ScreenToWorldPoint({270, 480, 7});
    // The middle pixel at depth 7 is the position plus 7 times forward, in either projection and
    // at any turn.
    EXPECT_LT(glm::distance(centre, t.Position() + t.Forward() * 7.0f), 1e-4f);

    const glm::vec2 pixel(100, 800);
    const physics::Ray ray = camera->ScreenPointToRay(pixel);
    // Depth 12 on the same pixel gives a second point that the ray has to pass through.
    const glm::vec3 target = camera->ScreenToWorldPoint({pixel, 12});
    const glm::vec3 toTarget = glm::normalize(target - ray.Origin);
    EXPECT_GT(glm::dot(toTarget, ray.Direction), 0.99999f);
    // The ray starts on the near plane, not at the camera's position; the offset is measured along
    // forward because an off-centre origin also lies to the side.
    EXPECT_NEAR(glm::dot(ray.Origin - t.Position(), t.Forward()), camera->NearClipPlane, 1e-4f);
}

// The last argument names each run after its case, so Name must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cameras, CameraProjection,
                         ::testing::Values(CameraCase{"PerspectiveAtOrigin", false, {0, 0, 0}, {0, 0, 0}},
                                           CameraCase{"PerspectiveTurned", false, {1, 2, -6}, {20, -35, 10}},
                                           CameraCase{"OrthographicTurned", true, {-3, 1, 4}, {-10, 120, 0}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CameraTest, ScreenIsTopLeftWithTheCamerasMinusXOnTheRight)
{
    engine::testing::TestEngine engine;
    Camera* camera = engine->CreateObject("Camera")->AddComponent<Camera>();
    // Looking along +z with y up: +y shows high on the screen (small y), -x shows on the right.
    const glm::vec3 up = camera->WorldToScreenPoint({0, 1, 5});
    const glm::vec3 right = camera->WorldToScreenPoint({-1, 0, 5});
    EXPECT_LT(up.y, 480);
    EXPECT_NEAR(up.x, 270, 1e-3f);
    EXPECT_GT(right.x, 270);
    EXPECT_NEAR(right.y, 480, 1e-3f);
    // A 60 degree field of view: a point at tan(30) x depth sits on the top edge.
    const glm::vec3 edge = camera->WorldToScreenPoint({0, std::tan(glm::radians(30.0f)) * 5, 5});
    EXPECT_NEAR(edge.y, 0, 1e-2f);
}

TEST(CameraTest, OrthographicSizeIsHalfTheViewHeightAndTargetsSetTheAspect)
{
    engine::testing::TestEngine engine;
    Camera* camera = engine->CreateObject("Camera")->AddComponent<Camera>();
    camera->Orthographic = true;
    camera->OrthographicSize = 2;
    // The two points lie at depths 10 and 1, yet land exactly on the top and bottom edges: depth
    // does not scale an orthographic view.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 2, 10}).y, 0, 1e-3f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, -2, 1}).y, 960, 1e-3f);
    // The target's 200 by 100 pixels replace the screen's size: half the height is 2 units, so
    // half the width is 2 * 2 = 4, and x = -4 falls on the right edge at pixel 200.
    camera->TargetTexture = std::make_shared<RenderTarget>(200, 100);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    EXPECT_NEAR(camera->WorldToScreenPoint({-4, 0, 1}).x, 200, 1e-3f);
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheFirstByDepth)
{
    engine::testing::TestEngine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* a = engine->CreateObject("A")->AddComponent<Camera>();
    GameObject* bo = engine->CreateObject("B");
    auto* b = bo->AddComponent<Camera>();
    // With no tag and equal depths, the camera made first wins.
    EXPECT_EQ(Camera::Main(), a);
    bo->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), b);
    // An inactive camera is passed over even when tagged, so the choice falls back to A.
    bo->SetActive(false);
    EXPECT_EQ(Camera::Main(), a);
}
} // namespace
