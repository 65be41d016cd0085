#pragma once
// The engine's physics world over the collider components, and the queries game code asks of it.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriangleMesh.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine
{
class Engine;
class Collider;
class GameObject;

namespace render
{
class Camera;
class Mesh;
} // namespace render

struct RaycastHit
{
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0;
    int TriangleIndex = -1;
    engine::Collider* Collider = nullptr;
    GameObject* Object() const;
};

class PhysicsSystem
{
public:
    explicit PhysicsSystem(Engine& engine) : _engine(engine) {}

    physics::Collider& Add(Collider& owner, std::unique_ptr<physics::Collider> shape);
    void Remove(Collider& owner);
    // Brings every shape's transform, layer and name up to date with its object.
    void Sync();
    // Shared per mesh, rebuilt when the mesh changed.
    std::shared_ptr<const physics::TriangleMesh> TrianglesOf(const render::Mesh& mesh);

    std::optional<RaycastHit> Raycast(const physics::Ray& ray, float maxDistance = 1e30f,
                                      physics::LayerMask mask = physics::ALL_LAYERS);
    std::vector<RaycastHit> RaycastAll(const physics::Ray& ray, float maxDistance = 1e30f,
                                       physics::LayerMask mask = physics::ALL_LAYERS);
    physics::PhysicsWorld& World() { return _world; }
    // The component a shape of the world belongs to; null for shapes added to the world directly.
    Collider* OwnerOf(const physics::Collider& shape) const;

private:
    RaycastHit ToHit(const physics::RaycastHit& hit) const;

    Engine& _engine;
    physics::PhysicsWorld _world;
    std::unordered_map<const physics::Collider*, Collider*> _owners;
    std::vector<Collider*> _components;
    struct CachedTriangles
    {
        std::uint64_t Revision = 0;
        std::shared_ptr<const physics::TriangleMesh> Triangles;
    };
    std::map<std::uint64_t, CachedTriangles> _triangles;
    std::optional<std::uint64_t> _syncedRevision;
};

// Static-style queries on the current engine, as game code writes them.
struct Physics
{
    static std::optional<RaycastHit> Raycast(const physics::Ray& ray, float maxDistance = 1e30f,
                                             physics::LayerMask mask = physics::ALL_LAYERS);
    // Through a screen point of the camera (pixels from the top-left, as input gives them).
    static std::optional<RaycastHit> Raycast(const render::Camera& camera, const glm::vec2& screenPoint,
                                             float maxDistance = 1e30f,
                                             physics::LayerMask mask = physics::ALL_LAYERS);
    static std::vector<RaycastHit> RaycastAll(const physics::Ray& ray, float maxDistance = 1e30f,
                                              physics::LayerMask mask = physics::ALL_LAYERS);
};
} // namespace engine
