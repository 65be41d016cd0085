#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace engine::physics
{
class Collider;

// One bit per layer 0..31.
using LayerMask = std::uint32_t;
constexpr LayerMask ALL_LAYERS = 0xFFFFFFFFu;

struct Ray
{
    Ray() = default;
    // The direction is normalised here, so hit distances are in world units; it must not be zero.
    Ray(const glm::vec3& origin, const glm::vec3& direction)
        : Origin(origin), Direction(glm::normalize(direction))
    {
    }

    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};

    glm::vec3 At(float distance) const { return Origin + Direction * distance; }
};

struct RaycastHit
{
    engine::physics::Collider* Collider = nullptr;
    glm::vec3 Point{0.0f};
    // Unit world normal of the surface hit, turned towards the ray's origin.
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;
    // Index of the mesh triangle hit (in index-buffer order); -1 for spheres and boxes.
    int TriangleIndex = -1;
};
} // namespace engine::physics
