/*
 * Times ray casts and box overlaps against a globe of about a hundred thousand triangles split
 * into mesh colliders. MakeGlobe builds the world, and each benchmark prepares a seeded set of
 * queries beforehand, so generating them costs nothing in the loop. One untimed query comes first;
 * after that the loop cycles through the set and sums what it finds, which becomes a counter
 * showing how much the queries hit.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tests/PhysicsFixtures.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace engine::physics;

constexpr float PLANET_RADIUS = 10.0f;
constexpr float CAMERA_DISTANCE = 3.0f * PLANET_RADIUS;
// Must reach past the globe: from an eye 30 out, the near surface is 20 away and the far side 40.
constexpr float MAX_RAY_DISTANCE = 50.0f;

// A globe of patch meshes scaled to the planet radius, as the planet object places its regions.
std::unique_ptr<PhysicsWorld> MakeGlobe(int longitudePatches, int latitudePatches, int cellsAcross,
                                        int cellsDown)
{
    auto world = std::make_unique<PhysicsWorld>();
    const glm::mat4 planet = glm::scale(glm::mat4(1.0f), glm::vec3(PLANET_RADIUS));
    for (const auto& patch :
         fixtures::SpherePatches(longitudePatches, latitudePatches, cellsAcross, cellsDown))
        world->Add(std::make_unique<MeshCollider>(patch)).SetTransform(planet);
    return world;
}

glm::vec3 RandomViewDirection(std::mt19937& random)
{
    std::uniform_real_distribution<float> latitude(-1.2f, 1.2f);
    std::uniform_real_distribution<float> longitude(0.0f, 6.2831853f);
    return fixtures::OnUnitSphere(latitude(random), longitude(random));
}

// Taps from an orbit camera: rays through random points of the view, most of them landing on the globe.
void BM_PhysicsRaycastGlobe(benchmark::State& state)
{
    const auto world = MakeGlobe(22, 25, 13, 7); // 550 patches, 100,100 triangles
    std::mt19937 random(1);
    // Multiplied by 30 below, so targets fall within 10.5 of the centre on each axis. The corners
    // of that cube lie about 18 out, beyond the radius of 10, so some rays can miss.
    std::uniform_real_distribution<float> spread(-0.35f, 0.35f);
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i)
    {
        const glm::vec3 eye = RandomViewDirection(random) * CAMERA_DISTANCE;
        const glm::vec3 target(spread(random) * PLANET_RADIUS * 3.0f, spread(random) * PLANET_RADIUS * 3.0f,
                               spread(random) * PLANET_RADIUS * 3.0f);
        rays.emplace_back(eye, target - eye);
    }
    world->Raycast(rays[0], MAX_RAY_DISTANCE); // builds the tree outside the timing
    std::size_t next = 0;
    std::int64_t hits = 0;
    for (auto _ : state)
    {
        // The mask wraps the index correctly only because there are 1024 rays, a power of two;
        // another count needs another mask.
        const auto hit = world->Raycast(rays[next++ & 1023], MAX_RAY_DISTANCE);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsRaycastGlobe)->Unit(benchmark::kMicrosecond);

// The camera's sub-load volume: a box hanging at the view centre, turned with the camera, against the globe.
void BM_PhysicsOverlapBoxGlobe(benchmark::State& state)
{
    const auto world = MakeGlobe(32, 25, 8, 8); // 800 patches, 102,400 triangles
    std::mt19937 random(2);
    struct Volume
    {
        glm::vec3 Center;
        glm::quat Rotation;
    };
    std::vector<Volume> volumes;
    for (int i = 0; i < 64; ++i)
    {
        const glm::vec3 view = RandomViewDirection(random);
        const glm::mat4 look =
            glm::lookAt(view * CAMERA_DISTANCE, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        // The lookAt matrix turns world space into camera space, so the inverse of its rotation
        // gives the camera's orientation in the world. The centre lies on the globe's surface.
        volumes.push_back({view * PLANET_RADIUS, glm::quat_cast(glm::inverse(glm::mat3(look)))});
    }
    // Half sizes of 4, 6 and 2.5: along the view the box runs from 7.5 to 12.5 out from the
    // globe's centre, so it straddles the surface.
    const glm::vec3 halfExtents(0.4f * PLANET_RADIUS, 0.6f * PLANET_RADIUS, 0.25f * PLANET_RADIUS);
    // Has room for more than the 800 colliders in the world, so the buffer does not cut a result
    // short.
    std::array<Collider*, 1000> buffer{};
    world->OverlapBox(volumes[0].Center, halfExtents, volumes[0].Rotation, ALL_LAYERS, buffer.data(),
                      buffer.size());
    std::size_t next = 0;
    std::int64_t found = 0;
    for (auto _ : state)
    {
        const Volume& volume = volumes[next++ & 63];
        const std::size_t count = world->OverlapBox(volume.Center, halfExtents, volume.Rotation, ALL_LAYERS,
                                                    buffer.data(), buffer.size());
        found += static_cast<std::int64_t>(count);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["colliders_found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsOverlapBoxGlobe)->Unit(benchmark::kMicrosecond);
} // namespace
