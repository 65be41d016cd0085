/*
 * Cross-checks the box-triangle and box-box overlap tests against a slower answer found by
 * clipping in double precision. Random shapes go through both, and the clipping runs twice,
 * against a slightly larger and a slightly smaller box, so that cases too close to call can be
 * skipped. Counters of hits and misses make sure that both answers came up often. A last check
 * transforms an axis-aligned box and looks for its corners inside the result.
 */
#include "engine/physics/Geometry.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace engine::physics
{
namespace
{
// An independent answer to "does the triangle touch the box": map it into the box's unit-cube space (an
// affine map keeps intersection) and clip it by the six faces; anything left means they meet.
bool ClippedTriangleRemains(const OrientedBox& box, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c, double margin)
{
    // In this space the box is the cube from -1 to 1 on each axis, even when it is sheared. The
    // half axes must be linearly independent, or there is no inverse.
    const glm::dmat3 toCube = glm::inverse(glm::dmat3(box.HalfAxes));
    std::vector<glm::dvec3> polygon;
    for (const glm::vec3& corner : {a, b, c})
        polygon.push_back(toCube * (glm::dvec3(corner) - glm::dvec3(box.Center)));
    // The margin is relative to the box's half size: 1e-4 grows the cube by a hundredth of a
    // percent, and a negative value shrinks it.
    const double limit = 1.0 + margin;
    for (int axis = 0; axis < 3; ++axis)
        for (const double side : {-1.0, 1.0})
        {
            std::vector<glm::dvec3> kept;
            for (std::size_t i = 0; i < polygon.size(); ++i)
            {
                const glm::dvec3& from = polygon[i];
                const glm::dvec3& to = polygon[(i + 1) % polygon.size()];
                // A gap is how far a point lies inside the current face's plane, and is negative
                // outside. With side -1 it becomes limit + from[axis], the test against the lower
                // face.
                const double fromGap = limit - side * from[axis];
                const double toGap = limit - side * to[axis];
                if (fromGap >= 0.0) kept.push_back(from);
                // The edge crosses the plane, so the crossing point is added. From 0 to 2 with a
                // limit of 1, the gaps are 1 and -1, the fraction is 0.5 and the new point lies at
                // 1. The gaps fall on different sides of zero, so the divisor cannot be zero.
                if ((fromGap >= 0.0) != (toGap >= 0.0))
                    kept.push_back(from + (to - from) * (fromGap / (fromGap - toGap)));
            }
            polygon = std::move(kept);
            // Stopping here also keeps an empty polygon from reaching the next face; one face that
            // removes everything settles the answer.
            if (polygon.empty()) return false;
        }
    return true;
}

// Undecided when a hair's change of size flips the answer: floats may fall either way there.
enum class Truth
{
    Apart,
    Touching,
    Unclear
};

Truth TriangleTruth(const OrientedBox& box, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    const bool grown = ClippedTriangleRemains(box, a, b, c, 1e-4);
    const bool shrunk = ClippedTriangleRemains(box, a, b, c, -1e-4);
    return grown != shrunk ? Truth::Unclear : (grown ? Truth::Touching : Truth::Apart);
}

// The seed is fixed, so each instance starts the same sequence and a trial number in a failure
// message can be reproduced.
class RandomShapes
{
public:
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(_random); }
    glm::vec3 Point(float extent)
    {
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }

    OrientedBox Box(bool sheared)
    {
        const glm::quat rotation =
            glm::normalize(glm::quat(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
        // Half sizes stay at 0.2 or more, which keeps the box thick enough for the clipping to
        // invert its axes.
        const glm::vec3 half{Uniform(0.2f, 1.5f), Uniform(0.2f, 1.5f), Uniform(0.2f, 1.5f)};
        OrientedBox box = OrientedBox::FromRotation(Point(0.5f), half, glm::mat3_cast(rotation));
        // Adding a multiple of axis 0 tilts axis 2 without flattening the box: the axes are no
        // longer perpendicular, but still independent.
        if (sheared) box.HalfAxes[2] += box.HalfAxes[0] * Uniform(-0.8f, 0.8f);
        return box;
    }

private:
    std::mt19937 _random{12345};
};

TEST(PhysicsGeometryTest, BoxTriangleAgreesWithClipping)
{
    RandomShapes shapes;
    int touching = 0;
    int apart = 0;
    for (int trial = 0; trial < 20000; ++trial)
    {
        // Sheared boxes are what a query box becomes in a non-uniformly scaled mesh's space.
        const OrientedBox box = shapes.Box(trial % 2 == 1);
        const glm::vec3 a = shapes.Point(2.5f);
        // The other corners are placed relative to the first, which limits the triangle's size
        // while its position varies more widely.
        const glm::vec3 b = a + shapes.Point(1.5f);
        const glm::vec3 c = a + shapes.Point(1.5f);
        const Truth truth = TriangleTruth(box, a, b, c);
        if (truth == Truth::Unclear) continue;
        ASSERT_EQ(BoxTriangle(box, a, b, c), truth == Truth::Touching) << "trial " << trial;
        ++(truth == Truth::Touching ? touching : apart);
    }
    // Both answers must be well represented for the agreement to mean anything.
    EXPECT_GT(touching, 2000);
    EXPECT_GT(apart, 2000);
}

TEST(PhysicsGeometryTest, BoxBoxAgreesWithClipping)
{
    // Two boxes meet when a face triangle of one touches the other, or one holds the other's centre.
    const auto corner = [](const OrientedBox& box, int bits)
    {
        // Bit k picks the sign along axis k: 5 is binary 101, so the corner lies at plus on axes 0
        // and 2 and minus on axis 1.
        glm::vec3 point = box.Center;
        for (int axis = 0; axis < 3; ++axis)
            point += box.HalfAxes[axis] * ((bits >> axis) & 1 ? 1.0f : -1.0f);
        return point;
    };
    const auto truth = [&](const OrientedBox& first, const OrientedBox& second)
    {
        // Corners go round each face, one bit changing per step. The splits 1 and 2 then cut {0,
        // 1, 3, 2} into the triangles 0, 1, 3 and 0, 3, 2, which cover it; a crossed order would
        // not.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        // Giving the centre three times makes a triangle of a single point, so the clipping
        // becomes a point-in-box test.
        bool grown = ClippedTriangleRemains(second, first.Center, first.Center, first.Center, 1e-4);
        bool shrunk = ClippedTriangleRemains(second, first.Center, first.Center, first.Center, -1e-4);
        for (const auto& face : faces)
            for (const int split : {1, 2})
            {
                const glm::vec3 a = corner(first, face[0]);
                const glm::vec3 b = corner(first, face[split]);
                const glm::vec3 c = corner(first, face[split + 1]);
                grown = grown || ClippedTriangleRemains(second, a, b, c, 1e-4);
                shrunk = shrunk || ClippedTriangleRemains(second, a, b, c, -1e-4);
            }
        return grown != shrunk ? Truth::Unclear : (grown ? Truth::Touching : Truth::Apart);
    };
    RandomShapes shapes;
    int touching = 0;
    int apart = 0;
    for (int trial = 0; trial < 5000; ++trial)
    {
        const OrientedBox first = shapes.Box(trial % 2 == 1);
        OrientedBox second = shapes.Box(false);
        second.Center += shapes.Point(2.0f);
        // Each direction alone can miss a case: when the first box encloses the second off centre,
        // none of its faces reach the second. The reverse call finds it, so the two answers are
        // joined with "or".
        const Truth forward = truth(first, second);
        const Truth backward = truth(second, first);
        if (forward == Truth::Unclear || backward == Truth::Unclear) continue;
        const bool expected = forward == Truth::Touching || backward == Truth::Touching;
        ASSERT_EQ(BoxBox(first, second), expected) << "trial " << trial;
        ++(expected ? touching : apart);
    }
    EXPECT_GT(touching, 500);
    EXPECT_GT(apart, 500);
}

TEST(PhysicsGeometryTest, TransformedBoundsHoldEveryCorner)
{
    const Aabb box{{-1.0f, 0.0f, 2.0f}, {3.0f, 1.0f, 4.0f}};
    // Read from the right: the box is scaled by (2, 0.5, 1), then moved, then rotated by 0.6
    // radians about a slanted axis, so its edges end up off the coordinate axes.
    const glm::mat4 transform =
        glm::translate(glm::mat4_cast(glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 2, 3)))),
                       glm::vec3(5.0f, -2.0f, 1.0f)) *
        glm::mat4(glm::mat3(2.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f));
    const Aabb moved = box.Transformed(transform);
    for (int bits = 0; bits < 8; ++bits)
    {
        // The three low bits choose between minimum and maximum on x, y and z, which visits all
        // eight corners.
        const glm::vec3 corner(bits & 1 ? box.Max.x : box.Min.x, bits & 2 ? box.Max.y : box.Min.y,
                               bits & 4 ? box.Max.z : box.Min.z);
        const glm::vec3 point(transform * glm::vec4(corner, 1.0f));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(moved.Min, point + 1e-4f)) &&
                    glm::all(glm::greaterThanEqual(moved.Max, point - 1e-4f)));
    }
    // An empty box must stay empty; transforming its bounds like ordinary corners could turn them
    // into a real volume.
    EXPECT_TRUE(Aabb{}.Transformed(transform).Empty());
}
} // namespace
} // namespace engine::physics
