// The facing cone decides that a whole mesh would be dropped by back-face culling; it must never say so
// while any triangle still faces the eye.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::render::FacingCone;
using engine::render::Mesh;

namespace
{
// A cap of the unit sphere around +z, fronts outwards: the pole and one ring `spread` degrees down.
Mesh Cap(float spreadDegrees, bool outwards = true)
{
    Mesh m;
    m.Positions.emplace_back(0, 0, 1);
    const int segments = 24;
    const float s = glm::radians(spreadDegrees);
    for (int i = 0; i < segments; ++i)
    {
        const float a = float(i) / float(segments) * glm::two_pi<float>();
        m.Positions.emplace_back(std::sin(s) * std::cos(a), std::sin(s) * std::sin(a), std::cos(s));
    }
    m.SubMeshes.emplace_back();
    for (std::uint32_t i = 0; i < std::uint32_t(segments); ++i)
    {
        const std::uint32_t next = (i + 1) % std::uint32_t(segments);
        if (outwards)
            m.SubMeshes[0].insert(m.SubMeshes[0].end(), {0, 1 + i, 1 + next});
        else
            m.SubMeshes[0].insert(m.SubMeshes[0].end(), {0, 1 + next, 1 + i});
    }
    return m;
}

bool EveryFaceShowsItsBack(const Mesh& m, const glm::vec3& eye)
{
    for (const auto& s : m.SubMeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3)
        {
            const glm::vec3& a = m.Positions[s[i]];
            const glm::vec3 n = glm::cross(m.Positions[s[i + 1]] - a, m.Positions[s[i + 2]] - a);
            if (glm::dot(a - eye, n) <= 0) return false;
        }
    return true;
}

TEST(MeshFacing, NeverDropsAMeshWithAFaceTowardsTheEye)
{
    // Eyes all round, near and far, including those just past the cap's rim where only some faces turn.
    for (float spread : {5.0f, 30.0f, 60.0f, 85.0f})
    {
        const Mesh cap = Cap(spread);
        int dropped = 0;
        for (float distance : {1.05f, 1.5f, 3.0f, 16.0f, 400.0f})
            for (int lat = -90; lat <= 90; lat += 5)
                for (int lon = 0; lon < 360; lon += 15)
                {
                    const float la = glm::radians(float(lat)), lo = glm::radians(float(lon));
                    const glm::vec3 eye = distance * glm::vec3(std::cos(la) * std::cos(lo),
                                                               std::cos(la) * std::sin(lo), std::sin(la));
                    if (!cap.Facing().FacesAwayFrom(eye)) continue;
                    dropped++;
                    EXPECT_TRUE(EveryFaceShowsItsBack(cap, eye))
                        << "spread " << spread << ", eye " << eye.x << " " << eye.y << " " << eye.z;
                }
        EXPECT_GT(dropped, 0) << "a cap of " << spread << " degrees is dropped from nowhere behind it";
    }
}

TEST(MeshFacing, FrontAndBackFollowTheWinding)
{
    const glm::vec3 front(0, 0, 6), back(0, 0, -6);
    EXPECT_FALSE(Cap(20).Facing().FacesAwayFrom(front));
    EXPECT_TRUE(Cap(20).Facing().FacesAwayFrom(back));
    EXPECT_TRUE(Cap(20, false).Facing().FacesAwayFrom(front));
    EXPECT_FALSE(Cap(20, false).Facing().FacesAwayFrom(back));
}

TEST(MeshFacing, MeshesFacingEveryWayOrNoWayAreNeverDropped)
{
    Mesh sliver;
    sliver.Positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    sliver.SubMeshes = {{0, 1, 2}};
    const glm::vec3 eyes[] = {{0, 0, 5}, {0, 0, -5}, {5, 0, 0}, {-5, 0, 0},
                              {0, 5, 0}, {0, -5, 0}, {3, 4, -2}};
    for (const Mesh& m : {Mesh::Cube(), Mesh::Sphere(), Mesh(), sliver})
        for (const glm::vec3& eye : eyes)
            EXPECT_FALSE(m.Facing().FacesAwayFrom(eye)) << m.TriangleCount() << " triangles";
}

TEST(MeshFacing, FollowsTheMeshAfterItChanges)
{
    Mesh cap = Cap(20);
    const glm::vec3 back(0, 0, -6);
    ASSERT_TRUE(cap.Facing().FacesAwayFrom(back));
    auto& triangles = cap.SubMeshes[0];
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        std::swap(triangles[i + 1], triangles[i + 2]); // wound the other way: the fronts face inwards
    cap.MarkChanged();
    EXPECT_FALSE(cap.Facing().FacesAwayFrom(back));
    // A copy is judged on its own data.
    const Mesh copy = cap;
    EXPECT_FALSE(copy.Facing().FacesAwayFrom(back));
}
} // namespace
