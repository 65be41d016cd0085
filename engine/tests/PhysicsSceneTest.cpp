/*
 * Tests physics queries through a running engine: objects carry collider components, a camera
 * turns screen points into rays, and Physics answers with the object that was hit. The fixture
 * places the camera at z = -10 with the view centre on the origin, and Ball adds sphere colliders
 * to aim at. Most tests change a transform, a parent or a flag and cast again at once, without
 * running a frame, so queries must see the current state by themselves.
 */
#include "engine/physics/ColliderComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
// Gives each test a fresh engine with a single camera.
struct PhysicsSceneTest : ::testing::Test
{
    engine::testing::TestEngine engine;
    render::Camera* camera = nullptr;
    void SetUp() override
    {
        GameObject* cam = engine->CreateObject("Camera");
        cam->Transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<render::Camera>();
    }
    // Makes an object with a sphere collider of radius 1, so a ball at the origin faces the camera
    // at z = -1.
    GameObject* Ball(const std::string& name, glm::vec3 at)
    {
        GameObject* o = engine->CreateObject(name);
        o->Transform().SetPosition(at);
        o->AddComponent<SphereCollider>()->SetRadius(1);
        return o;
    }
};

TEST_F(PhysicsSceneTest, ARayFromAScreenPointHitsTheObjectUnderIt)
{
    Ball("Left", {3, 0, 0}); // the camera's -x is the screen's right, so +x shows on the left
    Ball("Right", {-3, 0, 0});
    const glm::vec3 left = camera->WorldToScreenPoint({3, 0, 0});
    const glm::vec3 right = camera->WorldToScreenPoint({-3, 0, 0});
    // Confirms that the two balls appear on the sides their names claim before the rays rely on
    // it.
    ASSERT_LT(left.x, right.x);

    auto hit = Physics::Raycast(*camera, glm::vec2(left));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object()->Name(), "Left");
    // The ray aims at the ball's centre but must stop on its surface, 1 unit short.
    EXPECT_NEAR(glm::distance(hit->Point, glm::vec3(3, 0, 0)), 1, 1e-3f);
    hit = Physics::Raycast(*camera, glm::vec2(right));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object()->Name(), "Right");
    // The view centre looks between the balls, whose inner sides are at x = 2 and x = -2.
    EXPECT_FALSE(Physics::Raycast(*camera, {270, 480}));
}

TEST_F(PhysicsSceneTest, ShapesFollowTheirObjectsLayersAndEnabledFlags)
{
    GameObject* ball = Ball("Ball", {0, 0, 0});
    const glm::vec2 centre(270, 480);
    ASSERT_TRUE(Physics::Raycast(*camera, centre));

    ball->Transform().SetPosition({0, 5, 0});
    EXPECT_FALSE(Physics::Raycast(*camera, centre));
    ball->Transform().SetPosition({0, 0, 0});
    ball->Transform().SetLocalScale(glm::vec3(0.1f)); // scaled down the ray still hits, nearer the centre
    auto hit = Physics::Raycast(*camera, centre);
    ASSERT_TRUE(hit);
    // Radius 1 scaled by 0.1 puts the near side at z = -0.1.
    EXPECT_NEAR(hit->Point.z, -0.1f, 1e-3f);

    // The layer is set on the object, not on its collider, and must still filter the shape.
    ball->SetLayer(4);
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay(centre), 100, ~(1u << 4)));
    EXPECT_TRUE(Physics::Raycast(camera->ScreenPointToRay(centre), 100, 1u << 4));

    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(*camera, centre));
    // Enabled again first, so that the miss after Destroy can only come from the object being
    // gone.
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    engine->Destroy(ball);
    engine.Frames(1);
    EXPECT_FALSE(Physics::Raycast(*camera, centre));
    EXPECT_EQ(engine->System<PhysicsSystem>().World().ColliderCount(), 0u);
}

// Shapes are refreshed only under transforms that changed since the last query: a change anywhere up
// the chain, or a new parent, still moves the shape, and a change elsewhere in between hides none.
TEST_F(PhysicsSceneTest, ShapesFollowChangesUpTheirChainOfParents)
{
    GameObject* top = engine->CreateObject("Top");
    GameObject* middle = engine->CreateObject("Middle", top);
    GameObject* ball = Ball("Ball", {0, 0, 0});
    // All objects are still at the origin here, so taking the parent does not move the ball.
    ball->Transform().SetParent(&middle->Transform());
    GameObject* elsewhere = engine->CreateObject("Elsewhere");
    const glm::vec2 centre(270, 480);
    ASSERT_TRUE(Physics::Raycast(*camera, centre));

    top->Transform().SetPosition({0, 5, 0});
    elsewhere->Transform().SetPosition({1, 1, 1});
    EXPECT_FALSE(Physics::Raycast(*camera, centre)) << "the top object moved";
    elsewhere->Transform().SetPosition({2, 2, 2});
    EXPECT_FALSE(Physics::Raycast(*camera, centre)) << "an unrelated move puts nothing back";
    // The offset of -5 cancels the top object's 5, which puts the ball back on the ray.
    middle->Transform().SetLocalPosition({0, -5, 0});
    EXPECT_TRUE(Physics::Raycast(*camera, centre)) << "the middle object moved it back";

    // With false the ball keeps its local position, here zero, and so jumps to its new parent at
    // (2, 2, 2), about 2.8 off the ray and beyond its radius of 1.
    ball->Transform().SetParent(&elsewhere->Transform(), false);
    EXPECT_FALSE(Physics::Raycast(*camera, centre)) << "under its new parent, away from the ray";
    elsewhere->Transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(Physics::Raycast(*camera, centre));
}

TEST_F(PhysicsSceneTest, MeshCollidersUseTheObjectsMeshAndNameTheTriangle)
{
    GameObject* o = engine->CreateObject("Cube");
    o->AddComponent<render::MeshFilter>()->SharedMesh =
        engine->System<render::RenderSystem>().LoadMesh("Cube");
    // The collider is given no mesh of its own; the shape comes from the object's MeshFilter.
    o->AddComponent<MeshCollider>();
    GameObject* box = engine->CreateObject("Box");
    box->Transform().SetPosition({0, 3, 0});
    // This box covers y from 2 to 4, clear of the central ray, so only the cube may be listed.
    box->AddComponent<BoxCollider>()->Size = {2, 2, 2};

    auto all = Physics::RaycastAll(camera->ScreenPointToRay({270, 480}));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Object(), o);
    EXPECT_GE(all[0].TriangleIndex, 0);
    EXPECT_NEAR(all[0].Point.z, -0.5f, 1e-4f);
}
} // namespace
