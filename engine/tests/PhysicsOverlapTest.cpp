/*
 * Exercises PhysicsWorld::OverlapBox against mesh, sphere and box colliders, with turned query
 * boxes, layer masks, disabled colliders and small buffers. Most tests fill a world through
 * AddNamed and then ask through Overlapping, which turns the raw buffer into sorted names.
 * ExpectCases runs tables of boxes through that helper and checks just hit or miss. The cases sit
 * close to the surfaces, where a test of bounds alone would give a different answer.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tests/PhysicsFixtures.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace engine::physics
{
namespace
{
using fixtures::AddNamed;

glm::mat4 At(const glm::vec3& position)
{
    return glm::translate(glm::mat4(1.0f), position);
}
// Positive angles turn +x towards +y.
glm::quat AboutZ(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// One query box and whether it should touch anything in the world; Label is printed when the case
// fails.
struct BoxCase
{
    const char* Label;
    glm::vec3 Center;
    glm::vec3 HalfExtents;
    glm::quat Rotation;
    bool Expected;
};

// Gives the names of the colliders the box touches. They are sorted so that tests do not depend on
// the order in which the world reports them, and a collider reported twice would show up twice.
std::vector<std::string> Overlapping(const PhysicsWorld& world, const glm::vec3& center,
                                     const glm::vec3& half, const glm::quat& rotation,
                                     LayerMask mask = ALL_LAYERS)
{
    // Results past 64 would be cut off, so worlds used with this helper must stay below that; the
    // largest here holds 32 colliders.
    std::array<Collider*, 64> buffer{};
    const std::size_t count = world.OverlapBox(center, half, rotation, mask, buffer.data(), buffer.size());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(buffer[i]->Name);
    std::sort(names.begin(), names.end());
    return names;
}

// Checks only whether something was found, not which collider, so each case must be placed where a
// single collider could answer.
void ExpectCases(const PhysicsWorld& world, std::initializer_list<BoxCase> cases)
{
    for (const BoxCase& c : cases)
        EXPECT_EQ(!Overlapping(world, c.Center, c.HalfExtents, c.Rotation).empty(), c.Expected) << c.Label;
}

TEST(PhysicsOverlapTest, MeshIsTestedByItsTrianglesNotItsBounds)
{
    PhysicsWorld world;
    // The right triangle x, y >= 0, x + y <= 2 in the xy plane; its bounds are the whole square [0, 2]^2.
    AddNamed(world, std::make_unique<MeshCollider>(fixtures::SingleTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0})),
             "tri");
    // glm::quat takes w first, so this is the identity rotation.
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    // The long edge is x + y = 2. The box at (1.6, 1.6) with half extent 0.2 has its nearest
    // corner at (1.4, 1.4), sum 2.8, so it misses. Turned by 45 degrees, its long axis reaches
    // back to about (0.89, 0.89), sum 1.79, and crosses the edge. Turned by -45 degrees it runs
    // parallel to the edge, 0.85 away with a half width of 0.05. A box whose face just meets the
    // plane counts as touching.
    ExpectCases(world,
                {
                    {"inside the triangle", {0.5f, 0.5f, 0.0f}, glm::vec3(0.1f), none, true},
                    {"in the bounds past the long edge", {1.6f, 1.6f, 0.0f}, glm::vec3(0.2f), none, false},
                    {"same place, turned to reach back across the edge",
                     {1.6f, 1.6f, 0.0f},
                     {1.0f, 0.05f, 0.05f},
                     AboutZ(45.0f),
                     true},
                    {"same place, turned along the edge",
                     {1.6f, 1.6f, 0.0f},
                     {1.0f, 0.05f, 0.05f},
                     AboutZ(-45.0f),
                     false},
                    {"touching the plane from above", {0.5f, 0.5f, 0.2f}, glm::vec3(0.2f), none, true},
                    {"just above the plane", {0.5f, 0.5f, 0.21f}, glm::vec3(0.2f), none, false},
                    {"swallowing the whole triangle", {0.5f, 0.5f, 0.0f}, glm::vec3(5.0f), none, true},
                });
}

TEST(PhysicsOverlapTest, BoxInsideAHollowGlobeFindsNothing)
{
    PhysicsWorld world;
    // A globe of radius 10 made of 32 patch meshes; its inside is empty space.
    const glm::mat4 planet = glm::scale(glm::mat4(1.0f), glm::vec3(10.0f));
    int index = 0;
    for (const auto& patch : fixtures::SpherePatches(8, 4, 4, 4))
        AddNamed(world, std::make_unique<MeshCollider>(patch), "patch " + std::to_string(index++), planet);
    const glm::quat tilted = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f)));

    // Half extent 5 puts the corners 5 * sqrt(3) = 8.66 from the centre however the box is tilted,
    // so it stays within the shell. Meshes count as surfaces here, not as solids.
    EXPECT_TRUE(Overlapping(world, glm::vec3(0.0f), glm::vec3(5.0f), tilted).empty());
    // Its far corners are 8.2 from the centre, short of the facets at about 9.9.
    EXPECT_TRUE(Overlapping(world, {0.0f, 0.0f, 6.0f}, {3.0f, 3.0f, 1.0f}, glm::quat(1, 0, 0, 0)).empty());
    // A slab through the surface near the pole: every patch around the pole and nothing else.
    EXPECT_EQ(Overlapping(world, {0.0f, 9.9f, 0.0f}, {1.0f, 0.3f, 1.0f}, glm::quat(1, 0, 0, 0)).size(), 8u);
}

TEST(PhysicsOverlapTest, SpheresAndBoxesUseTheirTrueShapes)
{
    PhysicsWorld world;
    // The sphere covers x from 1.3 to 1.9. The turned query box reaches 1.414 and touches it,
    // while the straight one ends at 1.
    AddNamed(world, std::make_unique<SphereCollider>(0.3f), "sphere", At({1.6f, 0.0f, 0.0f}));
    AddNamed(world, std::make_unique<BoxCollider>(glm::vec3(1.0f)), "box",
             glm::rotate(At({0.0f, 10.0f, 0.0f}), glm::quarter_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f)));
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    // The turned collider fills |x| + |y - 10| <= 1.414. A query centred at x = 1.55 reaches back
    // to 1.35 and touches the corner; one at 1.7 stops at 1.5. The query at (1.3, 11.3) has its
    // nearest corner at offset (1.1, 1.1), inside the bounds but with sum 2.2, well clear of the
    // slanted face.
    ExpectCases(
        world,
        {
            // The unit box turned 45 degrees puts a corner at x = sqrt(2), inside the sphere.
            {"turned box reaches the sphere", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), AboutZ(45.0f), true},
            {"straight box stops short", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), none, false},
            {"query at the collider's corner", {1.55f, 10.0f, 0.0f}, glm::vec3(0.2f), none, true},
            {"query past the corner", {1.7f, 10.0f, 0.0f}, glm::vec3(0.2f), none, false},
            {"query in the bounds beside a slanted face", {1.3f, 11.3f, 0.0f}, glm::vec3(0.2f), none, false},
        });
}

TEST(PhysicsOverlapTest, MeshFollowsItsTransform)
{
    PhysicsWorld world;
    auto& quad = AddNamed(world, std::make_unique<MeshCollider>(fixtures::QuadMesh()), "quad",
                          glm::scale(glm::mat4(1.0f), {3.0f, 1.0f, 1.0f}));
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    // The stretched quad ends at x = 3, so a box starting at x = 2.4 touches it and one starting
    // at 3.4 does not.
    ExpectCases(world, {{"on the stretched part", {2.5f, 0.0f, 0.0f}, glm::vec3(0.1f), none, true},
                        {"past the stretched end", {3.5f, 0.0f, 0.0f}, glm::vec3(0.1f), none, false}});
    // Turned to face +x and lifted: now it stands in the yz plane at y in [4, 6].
    quad.SetTransform(
        glm::rotate(At({0.0f, 5.0f, 0.0f}), glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    // Asking at the old place as well shows that the move leaves nothing behind. The last box
    // starts at x = 0.1, just off the new plane.
    ExpectCases(world, {{"old place", {0.5f, 0.0f, 0.0f}, glm::vec3(0.1f), none, false},
                        {"new place", {0.0f, 5.5f, 0.5f}, glm::vec3(0.1f), none, true},
                        {"beside the new plane", {0.2f, 5.5f, 0.5f}, glm::vec3(0.1f), none, false}});
}

TEST(PhysicsOverlapTest, LayerMaskAndDisabledColliders)
{
    PhysicsWorld world;
    // All three spheres sit at the origin, so only the layer or the enabled flag can tell them
    // apart.
    AddNamed(world, std::make_unique<SphereCollider>(1.0f), "a").SetLayer(1);
    AddNamed(world, std::make_unique<SphereCollider>(1.0f), "b").SetLayer(2);
    auto& c = AddNamed(world, std::make_unique<SphereCollider>(1.0f), "c");
    c.SetLayer(2);
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);

    // Layer n is selected by bit n of the mask.
    EXPECT_EQ(Overlapping(world, glm::vec3(0.0f), glm::vec3(0.5f), none, 1u << 2),
              (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Overlapping(world, glm::vec3(0.0f), glm::vec3(0.5f), none, 1u << 1),
              (std::vector<std::string>{"a"}));
    // The sphere named b shares layer 2 with c and must still be found, so disabling works on one
    // collider and not on its layer.
    c.SetEnabled(false);
    EXPECT_EQ(Overlapping(world, glm::vec3(0.0f), glm::vec3(0.5f), none),
              (std::vector<std::string>{"a", "b"}));
}

TEST(PhysicsOverlapTest, ResultsBeyondTheCapacityAreDropped)
{
    PhysicsWorld world;
    for (int i = 0; i < 10; ++i)
        AddNamed(world, std::make_unique<SphereCollider>(0.4f), std::to_string(i),
                 At({float(i), 0.0f, 0.0f}));
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    // The box covers x from -1.5 to 10.5, so all ten spheres at x = 0 to 9 lie within it.
    const glm::vec3 center(4.5f, 0.0f, 0.0f);
    const glm::vec3 half(6.0f, 1.0f, 1.0f);

    // A non-null marker for slots that were not written. It is not a real collider, so it may only
    // be compared, never dereferenced.
    Collider* sentinel = reinterpret_cast<Collider*>(&world);
    std::array<Collider*, 12> buffer;
    buffer.fill(sentinel);
    // Ten colliders match but the result is 4: the return value counts what was written, not what
    // was found.
    ASSERT_EQ(world.OverlapBox(center, half, none, ALL_LAYERS, buffer.data(), 4), 4u);
    std::vector<Collider*> found(buffer.begin(), buffer.begin() + 4);
    // std::unique only spots neighbours that are equal, hence the sort. Which four colliders were
    // kept is left open.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(std::unique(found.begin(), found.end()), found.end()) << "a collider was reported twice";
    EXPECT_EQ(std::count(found.begin(), found.end(), sentinel), 0);
    // Nothing may be written past the stated capacity, even though the array has room for it.
    EXPECT_TRUE(std::all_of(buffer.begin() + 4, buffer.end(), [&](Collider* c) { return c == sentinel; }));

    EXPECT_EQ(world.OverlapBox(center, half, none, ALL_LAYERS, buffer.data(), buffer.size()), 10u);
    // Ten results fill slots 0 to 9, so slot 10 must still hold the marker.
    EXPECT_EQ(buffer[10], sentinel);
    // With capacity 0 a null buffer is allowed and the count is 0.
    EXPECT_EQ(world.OverlapBox(center, half, none, ALL_LAYERS, nullptr, 0), 0u);
}
} // namespace
} // namespace engine::physics
