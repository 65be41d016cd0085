#pragma once
// The sources of collectables on the globe. The generator keeps one collectable lying there and places
// the next a random time after the last was picked up.
#include "conquest/planes/Collectable.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "framework/runtime/EntitySystem.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class ObjectCoroutine;

namespace Tavrin::Gameplay::Controllers
{
using Interactables::Collectable;
using Interactables::CollectableData;

class ICollectableGenerator
{
public:
    virtual ~ICollectableGenerator() = default;
    // The collectable, where it came from ("simple", "plane") and its position in the planet's space.
    engine::Event<Collectable*, const std::string&, const glm::vec3&> OnCollectableInteracted;
};

// Common to both sources: a random pick among the data, made under the planet.
Collectable* CreateCollectable(const std::vector<std::shared_ptr<CollectableData>>& collectables,
                               engine::GameObject& planet);
// The position of the object's first child (its model) in the planet's space, or its own without one.
glm::vec3 ModelPosition(const engine::GameObject& object, const engine::Transform& planet);

class CollectableGenerator : public IEntityComponentInit, public ICollectableGenerator
{
    ENGINE_TYPE(CollectableGenerator, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    Collectable* CurrentCollectable() const { return _currentCollectable.Get(); }
    float Delay() const { return _delay; }

private:
    engine::Routine Generation();
    void Spawn();
    void CollectableInteracted(Collectable* collectable);

    std::vector<std::shared_ptr<CollectableData>> _collectables;
    engine::Ref<engine::GameObject> _points;
    glm::vec2 _timeSpawn{10.f, 20.f};
    engine::Ref<ObjectCoroutine> _couroutine;
    engine::Ref<Collectable> _currentCollectable;
    engine::Ref<engine::GameObject> _planet;
    float _delay = 0;
};
} // namespace Tavrin::Gameplay::Controllers
