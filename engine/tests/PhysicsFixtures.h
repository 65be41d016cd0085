/*
 * Builds triangle meshes with known geometry and adds colliders to a physics world, for tests that
 * need predictable shapes. The meshes are shared and constant, so several colliders can use one.
 * The sphere builder places its grid points through the latitude and longitude mapping, and its
 * patches together cover the whole sphere.
 */
#pragma once

// Small shapes for physics tests and benchmarks.

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriangleMesh.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine::physics::fixtures
{
// The 2 x 2 square in the xy plane, facing +z; triangle 0 is below the diagonal y = x, triangle 1 above it.
inline std::shared_ptr<const TriangleMesh> QuadMesh()
{
    // Both triangles run counter-clockwise seen from +z. For the first, the edges (2, 0, 0) and
    // (2, 2, 0) have the cross product (0, 0, 4).
    return std::make_shared<TriangleMesh>(
        std::vector<glm::vec3>{
            {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
}

// The corners keep the order given, so swapping two of them reverses the winding.
inline std::shared_ptr<const TriangleMesh> SingleTriangle(const glm::vec3& a, const glm::vec3& b,
                                                          const glm::vec3& c)
{
    return std::make_shared<TriangleMesh>(std::vector<glm::vec3>{a, b, c},
                                          std::vector<std::uint32_t>{0, 1, 2});
}

// Planet axes: x = cos(lat) cos(lon), y = sin(lat), z = -cos(lat) sin(lon).
inline glm::vec3 OnUnitSphere(float latitude, float longitude)
{
    // Angles are in radians: (0, 0) gives (1, 0, 0), and a longitude of a quarter turn gives (0,
    // 0, -1).
    return {std::cos(latitude) * std::cos(longitude), std::sin(latitude),
            -std::cos(latitude) * std::sin(longitude)};
}

// The unit sphere cut into a grid of patches, like a globe's regions; each patch is a grid of cells of two
// triangles each.
inline std::vector<std::shared_ptr<const TriangleMesh>>
SpherePatches(int longitudePatches, int latitudePatches, int cellsAcross, int cellsDown)
{
    // Patches are stored band by band from the south pole up, so a patch has the index band *
    // longitudePatches + sector. All four counts must be positive, since they are used as
    // divisors.
    std::vector<std::shared_ptr<const TriangleMesh>> patches;
    const float pi = glm::pi<float>();
    const float patchLongitude = 2.0f * pi / static_cast<float>(longitudePatches);
    const float patchLatitude = pi / static_cast<float>(latitudePatches);
    for (int band = 0; band < latitudePatches; ++band)
        for (int sector = 0; sector < longitudePatches; ++sector)
        {
            std::vector<glm::vec3> positions;
            // Both ends are included, as n cells need n + 1 lines of points. Neighbouring patches
            // therefore each hold their own copy of the shared border.
            for (int row = 0; row <= cellsDown; ++row)
                for (int column = 0; column <= cellsAcross; ++column)
                {
                    // With two bands of two cells, band 1 and row 1 give -90 + 90 * 1.5 = 45
                    // degrees.
                    const float latitude = -0.5f * pi + patchLatitude * (static_cast<float>(band) +
                                                                         static_cast<float>(row) / cellsDown);
                    const float longitude = patchLongitude * (static_cast<float>(sector) +
                                                              static_cast<float>(column) / cellsAcross);
                    positions.push_back(OnUnitSphere(latitude, longitude));
                }
            std::vector<std::uint32_t> indices;
            // Positions are stored row by row: with four cells across, at(1, 2) is 1 * 5 + 2 = 7.
            const auto at = [&](int row, int column)
            { return static_cast<std::uint32_t>(row * (cellsAcross + 1) + column); };
            // The order of corners makes the triangles face outwards. At the poles one triangle of
            // each cell shrinks to almost no area.
            for (int row = 0; row < cellsDown; ++row)
                for (int column = 0; column < cellsAcross; ++column)
                    indices.insert(indices.end(),
                                   {at(row, column), at(row, column + 1), at(row + 1, column + 1),
                                    at(row, column), at(row + 1, column + 1), at(row + 1, column)});
            patches.push_back(std::make_shared<TriangleMesh>(std::move(positions), std::move(indices)));
        }
    return patches;
}

template <class T>
T& AddNamed(PhysicsWorld& world, std::unique_ptr<T> collider, const std::string& name,
            const glm::mat4& transform = glm::mat4(1.0f))
{
    // The world takes over ownership here, so the name and transform are set through the reference
    // it returns.
    T& added = world.Add(std::move(collider));
    added.Name = name;
    added.SetTransform(transform);
    return added;
}
} // namespace engine::physics::fixtures
