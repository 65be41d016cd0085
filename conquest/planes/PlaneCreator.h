#pragma once
// Planes that cross the globe at random intervals, each carrying a collectable along the great circle
// from one region towards another. A tapped plane pays and falls; one left alone shrinks away over its
// target without paying.
#include "conquest/planes/CollectableGenerator.h"
#include "framework/runtime/TickableEntity.h"
#include "world/model/Interfaces.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;
}

namespace Tavrin::Gameplay::Controllers
{
class PlaneCreator : public TickableEntity, public IEntityComponentInit, public ICollectableGenerator
{
    // Registered under its own type only: every interval component shares the TickableEntity base.
    ENGINE_TYPE(PlaneCreator, engine::Reflected)
public:
    // A plane has arrived once its model is this close to the target, in degrees about the globe's
    // centre, or past it.
    static constexpr float ARRIVAL_DEGREES = 0.5f;
    // Regions whose middles are closer than this to the same line through the centre span no single
    // great circle.
    static constexpr float MIN_AXIS_LENGTH = 1e-3f;

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    float TickTime() const override { return _tickTime; }
    void Tick() override;

    // Sends a plane from one region towards another; null when the pair spans no great circle
    // (the same or opposite directions from the centre).
    Collectable* SendPlane(const Countries::IRegion& start, const Countries::IRegion& target);
    // Degrees still to turn from the current direction to the target about the axis (negative once past).
    static float DegreesToGo(const glm::vec3& current, const glm::vec3& target, const glm::vec3& axis);

    engine::Event<> OnPlaneDestroyed;

private:
    engine::Routine Flight(engine::GameObject* plane, glm::vec3 target);
    void Turn(engine::Transform& plane) const;

    std::vector<std::shared_ptr<CollectableData>> _collectables;
    glm::vec2 _spawnTimeRange{20.f, 40.f};
    float _movementSpeed = 10.f;
    float _spawnSpeed = 1.f;
    Planet::PlanetSystem* _planetSystem = nullptr;
    engine::Ref<ObjectCoroutine> _objectCoroutine;
    float _tickTime = 0.f;
};
} // namespace Tavrin::Gameplay::Controllers
