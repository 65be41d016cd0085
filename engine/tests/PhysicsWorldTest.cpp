/*
 * Checks that PhysicsWorld keeps answering correctly while colliders are added, moved, disabled
 * and removed. The first tests use small worlds with known positions, shared meshes and an empty
 * mesh. The agreement fixture then fills a world with random colliders and compares Raycast,
 * RaycastAll and OverlapBox with a plain loop over the same colliders. It does so once, changes
 * the world, and does it again, so anything the world remembers between queries has to follow the
 * changes.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tests/PhysicsFixtures.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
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

// Falls along the y axis from y = 10, through whatever stands at the origin.
const Ray DOWN({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
// glm::quat takes w first, so this is the identity.
const glm::quat NO_ROTATION(1.0f, 0.0f, 0.0f, 0.0f);

// Name of the nearest collider within 100 units, or "none" for a miss.
std::string FirstHit(const PhysicsWorld& world, const Ray& ray)
{
    const auto hit = world.Raycast(ray, 100.0f);
    return hit ? hit->Collider->Name : "none";
}

TEST(PhysicsWorldTest, MovedCollidersAreFoundWhereTheyNowAre)
{
    PhysicsWorld world;
    auto& sphere = AddNamed(world, std::make_unique<SphereCollider>(1.0f), "sphere");
    AddNamed(world, std::make_unique<BoxCollider>(glm::vec3(1.0f)), "box", At({20.0f, 0.0f, 0.0f}));
    // Querying before the move matters: whatever the world prepares for this ray is out of date
    // once the sphere has moved.
    ASSERT_EQ(FirstHit(world, DOWN), "sphere");

    // The move goes through the collider itself and the world is not told separately, yet its next
    // query must take it into account.
    sphere.SetTransform(At({-20.0f, 0.0f, 0.0f}));
    EXPECT_EQ(FirstHit(world, DOWN), "none");
    EXPECT_EQ(FirstHit(world, Ray({-20.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})), "sphere");
    Collider* found = nullptr;
    EXPECT_EQ(world.OverlapBox({-20.0f, 0.0f, 0.0f}, glm::vec3(0.5f), NO_ROTATION, ALL_LAYERS, &found, 1),
              1u);
    EXPECT_EQ(found, &sphere);
    // The old place must be empty for overlaps as well as for rays.
    EXPECT_EQ(world.OverlapBox(glm::vec3(0.0f), glm::vec3(0.5f), NO_ROTATION, ALL_LAYERS, &found, 1), 0u);
}

TEST(PhysicsWorldTest, RemovedCollidersAreGoneAndTheRestRemain)
{
    PhysicsWorld world;
    auto& first = AddNamed(world, std::make_unique<SphereCollider>(1.0f), "first");
    AddNamed(world, std::make_unique<SphereCollider>(1.0f), "second", At({5.0f, 0.0f, 0.0f}));
    AddNamed(world, std::make_unique<SphereCollider>(1.0f), "third", At({10.0f, 0.0f, 0.0f}));
    ASSERT_EQ(FirstHit(world, DOWN), "first");

    world.Remove(first);
    EXPECT_EQ(world.ColliderCount(), 2u);
    EXPECT_EQ(FirstHit(world, DOWN), "none");
    // The collider moved into the freed place must still be removable and findable.
    EXPECT_EQ(FirstHit(world, Ray({10.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})), "third");
    // The pointer comes from a hit, which shows that a query result can be handed straight to
    // Remove.
    auto* third = world.Raycast(Ray({10.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), 100.0f)->Collider;
    world.Remove(*third);
    EXPECT_EQ(FirstHit(world, Ray({10.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})), "none");
    EXPECT_EQ(FirstHit(world, Ray({5.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})), "second");

    PhysicsWorld other;
    SphereCollider stranger(1.0f);
    // Removing a collider that was never added is refused, and so is adding a null pointer.
    EXPECT_THROW(other.Remove(stranger), std::invalid_argument);
    EXPECT_THROW(world.Add(std::unique_ptr<SphereCollider>()), std::invalid_argument);
}

TEST(PhysicsWorldTest, CollidersSharingAMeshKeepTheirOwnTransforms)
{
    PhysicsWorld world;
    const auto mesh = fixtures::QuadMesh();
    // Lying flat (facing +y) at two places, one of them three times larger.
    const glm::mat4 flat = glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    AddNamed(world, std::make_unique<MeshCollider>(mesh), "small", flat);
    // The product applies from right to left: lay the quad flat, enlarge it, then move it. It ends
    // up at y = 2 and covers x from 7 to 13.
    auto& large = AddNamed(world, std::make_unique<MeshCollider>(mesh), "large",
                           At({10.0f, 2.0f, 0.0f}) * glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)) * flat);
    // The collider refers to the very mesh it was given, not to a copy.
    EXPECT_EQ(large.Mesh(), mesh);

    // The small quad ends at x = 1 and the large one starts at 7, so 0.9 hits and 1.5 falls
    // between them. A transform leaking from one collider to the other would change these answers.
    EXPECT_EQ(FirstHit(world, Ray({0.9f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})), "small");
    EXPECT_EQ(FirstHit(world, Ray({1.5f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})), "none");
    const auto hit = world.Raycast(Ray({12.5f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, &large);
    // From y = 10 down to the large quad at y = 2.
    EXPECT_NEAR(hit->Distance, 8.0f, 1e-4f);
}

TEST(PhysicsWorldTest, EmptyMeshIsHarmless)
{
    PhysicsWorld world;
    // No positions and no indices make a valid mesh with zero triangles. It must be accepted by
    // the world and never be hit.
    AddNamed(world,
             std::make_unique<MeshCollider>(
                 std::make_shared<TriangleMesh>(std::vector<glm::vec3>{}, std::vector<std::uint32_t>{})),
             "empty");
    AddNamed(world, std::make_unique<SphereCollider>(1.0f), "sphere");
    EXPECT_EQ(FirstHit(world, DOWN), "sphere");
    Collider* buffer[4];
    // Only the sphere is counted, although the empty mesh sits at the same place.
    EXPECT_EQ(world.OverlapBox(glm::vec3(0.0f), glm::vec3(1.0f), NO_ROTATION, ALL_LAYERS, buffer, 4), 1u);
}

// Every query of the world must equal asking each collider in turn, before and after colliders move and go.
class PhysicsWorldAgreementTest : public ::testing::Test
{
protected:
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(_random); }
    // A point in the cube that reaches extent from the origin along each axis.
    glm::vec3 Point(float extent)
    {
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }
    // Four random numbers scaled to unit length, since only a unit quaternion stands for a pure
    // rotation.
    glm::quat Rotation()
    {
        return glm::normalize(glm::quat(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
    }
    // Scales first, then turns, then moves. The axes get different scales between 0.5 and 2, so
    // the shapes are tested under uneven stretching too.
    glm::mat4 Placement()
    {
        const glm::vec3 scale{Uniform(0.5f, 2.0f), Uniform(0.5f, 2.0f), Uniform(0.5f, 2.0f)};
        return glm::translate(glm::mat4(1.0f), Point(20.0f)) * glm::mat4_cast(Rotation()) *
               glm::scale(glm::mat4(1.0f), scale);
    }

    // Adds a repeating mix of spheres, boxes and mesh patches. The shape repeats every 3, the
    // layer every 4 and the disabled flag every 7; these share no factor, so 84 colliders in a row
    // cover each combination.
    void AddRandomColliders(int count)
    {
        const auto patches = fixtures::SpherePatches(4, 2, 3, 3);
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<Collider> collider;
            switch (i % 3)
            {
            case 0:
                collider = std::make_unique<SphereCollider>(Uniform(0.3f, 2.0f));
                break;
            case 1:
                collider =
                    std::make_unique<BoxCollider>(glm::vec3(Uniform(0.2f, 2.0f), Uniform(0.2f, 2.0f), 0.5f));
                break;
            default:
                // The index wraps round, so with enough colliders several of them use the same
                // patch mesh.
                collider =
                    std::make_unique<MeshCollider>(patches[static_cast<std::size_t>(i) % patches.size()]);
            }
            // Name, transform, layer and flag are set after the collider has joined the world,
            // which must pick up each change.
            Collider& added = World.Add(std::move(collider));
            added.Name = std::to_string(i);
            added.SetTransform(Placement());
            added.SetLayer(i % 4);
            // Number 0 and each seventh one after it are disabled, so the queries have something
            // to skip.
            added.SetEnabled(i % 7 != 0);
            _all.push_back(&added);
        }
    }

    // Compares the world with a loop over _all, for 300 random rays and 300 random boxes. The loop
    // applies the enabled flag and the mask by hand, then asks the collider directly.
    void ExpectAgreement()
    {
        for (int trial = 0; trial < 300; ++trial)
        {
            const Ray ray(Point(30.0f), Point(1.0f));
            const float maxDistance = Uniform(10.0f, 60.0f);
            // Every third trial takes all layers; the others use bits 0, 1 and 3 and leave out
            // layer 2.
            const LayerMask mask = trial % 3 == 0 ? ALL_LAYERS : 0b1011u;
            std::vector<RaycastHit> expected;
            for (Collider* collider : _all)
            {
                RaycastHit hit;
                if (collider->Enabled() && collider->InMask(mask) && collider->Raycast(ray, maxDistance, hit))
                {
                    hit.Collider = collider;
                    expected.push_back(hit);
                }
            }
            // The loop collects hits in the order colliders were added, while RaycastAll returns
            // them nearest first.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const RaycastHit& a, const RaycastHit& b)
                             { return a.Distance < b.Distance; });
            const auto first = World.Raycast(ray, maxDistance, mask);
            ASSERT_EQ(first.has_value(), !expected.empty()) << "ray " << trial;
            if (first)
            {
                // Only distances are compared, so two colliders hit at the same distance may come
                // in either order.
                EXPECT_FLOAT_EQ(first->Distance, expected.front().Distance) << "ray " << trial;
            }
            const auto all = World.RaycastAll(ray, maxDistance, mask);
            ASSERT_EQ(all.size(), expected.size()) << "ray " << trial;
            for (std::size_t i = 0; i < all.size(); ++i)
                EXPECT_FLOAT_EQ(all[i].Distance, expected[i].Distance) << "ray " << trial;

            const glm::vec3 center = Point(20.0f);
            const glm::vec3 half{Uniform(0.5f, 6.0f), Uniform(0.5f, 6.0f), Uniform(0.5f, 6.0f)};
            const glm::quat rotation = Rotation();
            // The rotation is turned into a matrix so that the direct checks use the same box that
            // OverlapBox gets as a quaternion.
            const OrientedBox box = OrientedBox::FromRotation(center, half, glm::mat3_cast(rotation));
            std::set<Collider*> inside;
            for (Collider* collider : _all)
                if (collider->Enabled() && collider->InMask(mask) && collider->Overlaps(box))
                    inside.insert(collider);
            // Has room for every collider, so a full buffer cannot hide missing results.
            std::vector<Collider*> buffer(_all.size());
            const std::size_t count =
                World.OverlapBox(center, half, rotation, mask, buffer.data(), buffer.size());
            // Comparing sets ignores the order of the results. A set would also swallow a collider
            // reported twice, which is why the count is checked as well.
            EXPECT_EQ(std::set<Collider*>(buffer.begin(), buffer.begin() + static_cast<long>(count)), inside)
                << "box " << trial;
            EXPECT_EQ(count, inside.size()) << "box " << trial;
        }
    }

    // Moves every other collider and then removes 20 picked at random. At least 20 must have been
    // added, or the remainder below would divide by zero.
    void MoveAndRemoveSome()
    {
        for (std::size_t i = 0; i < _all.size(); i += 2)
            _all[i]->SetTransform(Placement());
        for (int removed = 0; removed < 20; ++removed)
        {
            const auto at = _all.begin() + static_cast<long>(_random() % _all.size());
            // The pointer leaves _all right after the collider leaves the world, so later loops do
            // not ask a removed collider.
            World.Remove(**at);
            _all.erase(at);
        }
    }

    PhysicsWorld World;

private:
    // A fixed seed, and a new fixture for each test, give the same colliders and queries on each
    // run.
    std::mt19937 _random{777};
    // Pointers to the colliders still in World, which received ownership of them in Add.
    std::vector<Collider*> _all;
};

TEST_F(PhysicsWorldAgreementTest, QueriesMatchAskingEveryCollider)
{
    AddRandomColliders(150);
    ExpectAgreement();
    MoveAndRemoveSome();
    // The generator runs on from where it stopped, so the 130 remaining colliders face new rays
    // and boxes.
    ExpectAgreement();
}
} // namespace
} // namespace engine::physics
