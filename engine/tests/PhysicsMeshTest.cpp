/*
 * Checks how TriangleMesh and MeshCollider refuse bad input and whether the mesh's queries agree
 * with brute force. The second test builds 600 small random triangles, then compares Raycast and
 * Overlaps on the mesh with loops that call RayTriangle and BoxTriangle on one triangle after
 * another. Both sides read the same position and index arrays, so a difference points at the
 * search and not at the data.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TriangleMesh.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace engine::physics
{
namespace
{
TEST(PhysicsMeshTest, MalformedMeshesAreRefused)
{
    const std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Two indices do not make a whole triangle.
    EXPECT_THROW(TriangleMesh(positions, {0, 1}), std::invalid_argument);
    // Three positions allow indices 0 to 2, so 3 is one past the end.
    EXPECT_THROW(TriangleMesh(positions, {0, 1, 3}), std::invalid_argument);
    EXPECT_NO_THROW(TriangleMesh(positions, {0, 1, 2}));
    EXPECT_THROW(MeshCollider(nullptr), std::invalid_argument);
}

// The tree must find exactly what testing every triangle finds.
TEST(PhysicsMeshTest, TreeAgreesWithTestingEveryTriangle)
{
    // A fixed seed repeats the same sequence on each run, so a trial number in a failure message
    // can be replayed.
    std::mt19937 random(99);
    const auto uniform = [&](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(random); };
    const auto point = [&](float extent)
    { return glm::vec3(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)); };
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < 600; ++i)
    {
        const glm::vec3 corner = point(10.0f);
        // Triangles share no corners: triangle i owns positions 3i to 3i + 2, the last two within
        // 1 unit of the first on each axis.
        positions.insert(positions.end(), {corner, corner + point(1.0f), corner + point(1.0f)});
        indices.insert(indices.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    const TriangleMesh mesh(positions, indices);
    const auto corners = [&](std::size_t t, int k)
    { return positions[indices[3 * t + static_cast<std::size_t>(k)]]; };

    int hits = 0;
    int boxesTouching = 0;
    for (int trial = 0; trial < 500; ++trial)
    {
        const glm::vec3 origin = point(15.0f);
        // Aimed near a triangle so that most rays hit something; t = 1 is about the aim point.
        const glm::vec3 direction = positions[random() % positions.size()] + point(0.5f) - origin;
        const float maxT = uniform(0.5f, 2.0f);
        // Starting from maxT makes the loop drop hits beyond the ray's limit as well as hits
        // farther than the best so far.
        float nearest = maxT;
        int expected = -1;
        for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
        {
            float hitT = 0.0f;
            if (RayTriangle(origin, direction, corners(t, 0), corners(t, 1), corners(t, 2), hitT) &&
                hitT <= nearest)
            {
                nearest = hitT;
                expected = static_cast<int>(t);
            }
        }
        TriangleMesh::Hit hit;
        ASSERT_EQ(mesh.Raycast(origin, direction, maxT, hit), expected >= 0) << "ray " << trial;
        if (expected >= 0)
        {
            EXPECT_FLOAT_EQ(hit.T, nearest) << "ray " << trial;
            ++hits;
        }

        // The three columns are independent random vectors, so the box is in general skewed and
        // its axes are not unit length.
        const OrientedBox box{point(10.0f), glm::mat3(point(1.5f), point(1.5f), point(1.5f))};
        bool touching = false;
        for (std::size_t t = 0; t < mesh.TriangleCount() && !touching; ++t)
            touching = BoxTriangle(box, corners(t, 0), corners(t, 1), corners(t, 2));
        EXPECT_EQ(mesh.Overlaps(box), touching) << "box " << trial;
        boxesTouching += touching ? 1 : 0;
    }
    // Agreement would mean little if nearly every trial missed or nearly every box touched, so
    // both outcomes must be common among the 500 trials.
    EXPECT_GT(hits, 80);
    EXPECT_GT(boxesTouching, 80);
    EXPECT_LT(boxesTouching, 420);
}
} // namespace
} // namespace engine::physics
