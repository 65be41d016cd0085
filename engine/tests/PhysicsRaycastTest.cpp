/*
 * Checks PhysicsWorld::Raycast and RaycastAll on quads, slopes, spheres and boxes whose hit
 * distances and normals can be worked out by hand. A shared fixture serves the table of simple
 * hits and the distance limit; the other tests build their own worlds for ordering, filtering,
 * transforms and rays that start inside a solid. NameOf turns an optional hit into a name, so hits
 * and misses are compared the same way. Distances are in world units along the ray, whatever scale
 * a collider carries.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tests/PhysicsFixtures.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine::physics
{
namespace
{
using fixtures::AddNamed;

// Absolute tolerance, used for distances and for each vector component alike.
constexpr float TOLERANCE = 1e-4f;

glm::mat4 At(const glm::vec3& position)
{
    return glm::translate(glm::mat4(1.0f), position);
}

// A miss becomes "none", which keeps a null check out of every comparison; no collider may
// therefore carry that name.
std::string NameOf(const std::optional<RaycastHit>& hit)
{
    return hit ? hit->Collider->Name : "none";
}

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE);
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE);
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE);
}

// A quad at the origin, a sphere to the right and a box to the left, all facing the +z viewer.
class PhysicsRaycastTest : public ::testing::Test
{
protected:
    // The shapes leave gaps between them: the quad covers x from -1 to 1, the sphere 4 to 6 and
    // the box -6 to -4. A ray along z thus meets one of them at most.
    PhysicsRaycastTest()
    {
        AddNamed(World, std::make_unique<MeshCollider>(fixtures::QuadMesh()), "quad");
        AddNamed(World, std::make_unique<SphereCollider>(1.0f), "sphere", At({5.0f, 0.0f, 0.0f}));
        AddNamed(World, std::make_unique<BoxCollider>(glm::vec3(1.0f)), "box", At({-5.0f, 0.0f, 0.0f}));
    }

    PhysicsWorld World;
};

// One ray and its expected hit. Distance, Normal and TriangleIndex are compared only when
// something is hit, so misses leave them out. Sphere and box cases keep the index at -1, which is
// what those colliders must report.
struct RayCase
{
    const char* Label;
    glm::vec3 Origin;
    glm::vec3 Direction;
    std::string Expected;
    float Distance = 0.0f;
    glm::vec3 Normal{0.0f};
    int TriangleIndex = -1;
};

TEST_F(PhysicsRaycastTest, HitsAndMisses)
{
    // Each distance is the gap to the near surface: the sphere of radius 1 seen from z = 5 is hit
    // at 5 - 1 = 4, and the box top seen from y = 3 at 3 - 1 = 2. The quad is hit from both sides,
    // and its normal turns to face the ray's origin.
    const RayCase cases[] = {
        {"quad lower triangle", {0.5f, -0.5f, 5.0f}, {0, 0, -1}, "quad", 5.0f, {0, 0, 1}, 0},
        {"quad upper triangle", {-0.5f, 0.5f, 5.0f}, {0, 0, -1}, "quad", 5.0f, {0, 0, 1}, 1},
        {"quad from behind faces the ray", {0.5f, -0.5f, -3.0f}, {0, 0, 1}, "quad", 3.0f, {0, 0, -1}, 0},
        {"beside the quad", {1.5f, 0.0f, 5.0f}, {0, 0, -1}, "none"},
        {"pointing away", {0.0f, 0.0f, 5.0f}, {0, 0, 1}, "none"},
        {"sphere", {5.0f, 0.0f, 5.0f}, {0, 0, -1}, "sphere", 4.0f, {0, 0, 1}},
        {"sphere side on", {2.0f, 0.0f, 0.0f}, {1, 0, 0}, "sphere", 2.0f, {-1, 0, 0}},
        {"box top", {-5.0f, 3.0f, 0.5f}, {0, -1, 0}, "box", 2.0f, {0, 1, 0}},
        {"box front", {-5.5f, 0.5f, 5.0f}, {0, 0, -1}, "box", 4.0f, {0, 0, 1}},
        {"between box and quad", {-2.5f, 0.0f, 5.0f}, {0, 0, -1}, "none"},
    };
    for (const RayCase& c : cases)
    {
        // Adds the label to failures inside ExpectVec too, which could not otherwise tell which
        // case they belong to.
        SCOPED_TRACE(c.Label);
        const auto hit = World.Raycast(Ray(c.Origin, c.Direction), 100.0f);
        // A mismatch ends the test here, so the code below runs only when hit and expectation
        // agree.
        ASSERT_EQ(NameOf(hit), c.Expected);
        if (!hit) continue;
        EXPECT_NEAR(hit->Distance, c.Distance, TOLERANCE);
        // The direction is normalised because Distance measures length, not multiples of the
        // direction given.
        ExpectVec(hit->Point, c.Origin + glm::normalize(c.Direction) * c.Distance);
        ExpectVec(hit->Normal, c.Normal);
        EXPECT_EQ(hit->TriangleIndex, c.TriangleIndex);
    }
}

TEST_F(PhysicsRaycastTest, MaxDistanceIsInclusive)
{
    const Ray ray({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
    // The quad lies exactly 5 from the origin, so a limit of 5 still hits and 4.99 does not.
    EXPECT_EQ(NameOf(World.Raycast(ray, 5.0f)), "quad");
    EXPECT_EQ(NameOf(World.Raycast(ray, 4.99f)), "none");
    EXPECT_EQ(NameOf(World.Raycast(ray, 0.0f)), "none");
    EXPECT_TRUE(World.RaycastAll(ray, 4.99f).empty());
}

TEST(PhysicsRaycastNearestTest, FindsTheNearestWhateverTheOrderAdded)
{
    PhysicsWorld world;
    // Along -z from z = 10: the mesh at z = 2 is nearest, though added between the others.
    AddNamed(world, std::make_unique<SphereCollider>(0.5f), "far", At({0.0f, 0.0f, -4.0f}));
    AddNamed(world, std::make_unique<MeshCollider>(fixtures::QuadMesh()), "near", At({0.0f, 0.0f, 2.0f}));
    AddNamed(world, std::make_unique<BoxCollider>(glm::vec3(0.5f)), "middle", At({0.0f, 0.0f, 0.0f}));
    const Ray ray({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});

    const auto hit = world.Raycast(ray, 100.0f);
    EXPECT_EQ(NameOf(hit), "near");
    // The ray starts at z = 10 and the quad stands at z = 2.
    EXPECT_NEAR(hit->Distance, 8.0f, TOLERANCE);

    const auto all = world.RaycastAll(ray, 100.0f);
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Collider->Name, "near");
    EXPECT_EQ(all[1].Collider->Name, "middle");
    EXPECT_EQ(all[2].Collider->Name, "far");
    // The box's near face is at z = 0.5, giving 10 - 0.5 = 9.5. The far sphere's near side is at z
    // = -3.5, giving 13.5.
    EXPECT_NEAR(all[1].Distance, 9.5f, TOLERANCE);
    EXPECT_NEAR(all[2].Distance, 13.5f, TOLERANCE);

    // maxDistance cuts the list, not just the first hit.
    EXPECT_EQ(world.RaycastAll(ray, 10.0f).size(), 2u);
}

TEST(PhysicsRaycastFilterTest, LayerMasksAndDisabledCollidersAreSkipped)
{
    PhysicsWorld world;
    // The three spheres lie one behind another on the ray, so the name returned shows which ones
    // the filter let through.
    auto& front = AddNamed(world, std::make_unique<SphereCollider>(1.0f), "front", At({0.0f, 0.0f, 4.0f}));
    auto& middle = AddNamed(world, std::make_unique<SphereCollider>(1.0f), "middle", At({0.0f, 0.0f, 0.0f}));
    AddNamed(world, std::make_unique<SphereCollider>(1.0f), "back", At({0.0f, 0.0f, -4.0f}));
    front.SetLayer(3);
    // Layer 31 is the highest one SetLayer accepts, so the top bit of the mask gets tested too.
    middle.SetLayer(31);
    const Ray ray({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});

    struct Case
    {
        LayerMask Mask;
        const char* Expected;
    };
    // The back sphere never gets a layer and is found by bit 0, so 0 is the default. Clearing bit
    // 3 alone uncovers the middle sphere. Bit 5 belongs to no collider, and an empty mask lets
    // nothing through.
    const Case cases[] = {
        {ALL_LAYERS, "front"},  {1u << 3, "front"}, {1u << 31, "middle"}, {1u << 0, "back"},
        {~(1u << 3), "middle"}, {1u << 5, "none"},  {0u, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(world.Raycast(ray, 100.0f, c.Mask)), c.Expected) << "mask " << c.Mask;

    front.SetEnabled(false);
    EXPECT_EQ(NameOf(world.Raycast(ray, 100.0f)), "middle");
    EXPECT_EQ(world.RaycastAll(ray, 100.0f).size(), 2u);
    // Enabling again must bring the collider back without adding it to the world a second time.
    front.SetEnabled(true);
    EXPECT_EQ(NameOf(world.Raycast(ray, 100.0f)), "front");

    EXPECT_THROW(front.SetLayer(32), std::out_of_range);
    EXPECT_THROW(front.SetLayer(-1), std::out_of_range);
    // A refused layer leaves the earlier one in place.
    EXPECT_EQ(front.Layer(), 3);
}

TEST(PhysicsRaycastTransformTest, MeshFollowsRotationAndNonUniformScale)
{
    PhysicsWorld world;
    // The quad stretched 3x along its x, then turned to face +x and moved to x = 2.
    const glm::mat4 transform =
        glm::rotate(At({2.0f, 0.0f, 0.0f}), glm::half_pi<float>(), glm::vec3(0, 1, 0)) *
        glm::scale(glm::mat4(1.0f), {3.0f, 1.0f, 1.0f});
    AddNamed(world, std::make_unique<MeshCollider>(fixtures::QuadMesh()), "quad", transform);

    // Local x maps to world -z, so the stretched quad spans z in [-3, 3] at x = 2.
    const auto hit = world.Raycast(Ray({10.0f, 0.0f, -2.5f}, {-1.0f, 0.0f, 0.0f}), 100.0f);
    // At z = -2.5 the ray meets only the stretched part; without the scale the quad would end at z
    // = -1.
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Distance, 8.0f, TOLERANCE);
    ExpectVec(hit->Normal, {1.0f, 0.0f, 0.0f});
    // One ray passes beyond the stretched end at z = -3. The next passes above y = 1, a height the
    // stretch along x does not change.
    EXPECT_FALSE(world.Raycast(Ray({10.0f, 0.0f, -3.5f}, {-1.0f, 0.0f, 0.0f}), 100.0f));
    EXPECT_FALSE(world.Raycast(Ray({10.0f, 1.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}), 100.0f));
}

TEST(PhysicsRaycastTransformTest, NormalsUseTheInverseTransposeUnderNonUniformScale)
{
    PhysicsWorld world;
    // A slope with local normal (1, 0, 1); stretching x by 2 flattens it to a world normal along (1, 0, 2).
    auto slope = fixtures::SingleTriangle({-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    AddNamed(world, std::make_unique<MeshCollider>(slope), "slope",
             glm::scale(glm::mat4(1.0f), {2.0f, 1.0f, 1.0f}));
    const auto hit = world.Raycast(Ray({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}), 100.0f);
    ASSERT_TRUE(hit);
    // The slope's plane passes through the origin, and scaling keeps it there, so the distance
    // stays 5.
    EXPECT_NEAR(hit->Distance, 5.0f, TOLERANCE);
    // Dividing by the scale turns (1, 0, 1) into (0.5, 0, 1), which points along (1, 0, 2).
    // Multiplying by it, as for a position, would give (2, 0, 1), which is not perpendicular to
    // the stretched slope.
    ExpectVec(hit->Normal, glm::normalize(glm::vec3(1.0f, 0.0f, 2.0f)));
}

TEST(PhysicsRaycastTransformTest, BoxAndSphereFollowTheirTransforms)
{
    PhysicsWorld world;
    // A unit box turned 45 degrees about y: its edge faces the ray, sqrt(2) from its centre.
    AddNamed(world, std::make_unique<BoxCollider>(glm::vec3(1.0f)), "box",
             glm::rotate(At({0.0f, 0.0f, -10.0f}), glm::quarter_pi<float>(), glm::vec3(0, 1, 0)));
    // A sphere scaled (1, 3, 1) stays round with radius 3; its centre is offset in local space.
    AddNamed(world, std::make_unique<SphereCollider>(1.0f, glm::vec3(0.0f, 0.0f, 1.0f)), "sphere",
             At({10.0f, 0.0f, 0.0f}) * glm::scale(glm::mat4(1.0f), {1.0f, 3.0f, 1.0f}));

    const auto box = world.Raycast(Ray({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}), 100.0f);
    EXPECT_EQ(NameOf(box), "box");
    EXPECT_NEAR(box->Distance, 10.0f - glm::sqrt(2.0f), TOLERANCE);
    // Moved 0.3 aside, the ray lands on one slanted face. On the edge itself either face's normal
    // could be returned, so only the distance is checked there.
    const auto offCorner = world.Raycast(Ray({0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}), 100.0f);
    ASSERT_TRUE(offCorner);
    ExpectVec(offCorner->Normal, glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)));

    // The local centre (0, 0, 1) ends up at (10, 0, 1), since z is not scaled. With radius 3 the
    // top is at y = 3, so a ray from y = 10 travels 7.
    const auto sphere = world.Raycast(Ray({10.0f, 10.0f, 1.0f}, {0.0f, -1.0f, 0.0f}), 100.0f);
    EXPECT_EQ(NameOf(sphere), "sphere");
    EXPECT_NEAR(sphere->Distance, 7.0f, TOLERANCE);
    ExpectVec(sphere->Normal, {0.0f, 1.0f, 0.0f});
}

TEST(PhysicsRaycastInsideTest, RayFromInsideASolidIgnoresItButNotWhatLiesBeyond)
{
    PhysicsWorld world;
    AddNamed(world, std::make_unique<SphereCollider>(3.0f), "sphere");
    AddNamed(world, std::make_unique<BoxCollider>(glm::vec3(2.0f)), "box");
    AddNamed(world, std::make_unique<MeshCollider>(fixtures::QuadMesh()), "inner quad",
             At({0.0f, 0.0f, -1.0f}));
    AddNamed(world, std::make_unique<SphereCollider>(1.0f), "beyond", At({0.0f, 0.0f, -10.0f}));
    // The ray starts within both the sphere of radius 3 and the box of half extent 2.
    const Ray ray({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});

    const auto all = world.RaycastAll(ray, 100.0f);
    // Neither enclosing solid is reported, not even where the ray leaves it. The quad at z = -1
    // lies inside them and still counts.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Collider->Name, "inner quad");
    EXPECT_EQ(all[1].Collider->Name, "beyond");
    // The last sphere's near side is at z = -9.
    EXPECT_NEAR(all[1].Distance, 9.0f, TOLERANCE);

    // From outside the same sphere is hit on its near side.
    EXPECT_EQ(NameOf(world.Raycast(Ray({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}), 100.0f)), "sphere");
}
} // namespace
} // namespace engine::physics
