/*
 * Keeps the globe supplied with one collectable at a time. Initialize starts a routine that counts
 * the delay down each frame and calls Spawn once it has run out and no collectable is left.
 * Picking one up draws the next delay and passes the event on with a position in the planet's
 * space. CreateCollectable and ModelPosition are free functions, so another source can share them.
 */
#include "conquest/planes/CollectableGenerator.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/utils/ObjectCoroutine.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(CollectableGenerator, "Tavrin.Gameplay.Controllers.CollectableGenerator")

Collectable* CreateCollectable(const std::vector<std::shared_ptr<CollectableData>>& collectables,
                               engine::GameObject& planet)
{
    if (collectables.empty()) return nullptr;
    engine::Engine& engine = engine::Engine::Current();
    // The index relies on the integer Range leaving out its upper bound: three entries give 0 to
    // 2.
    const CollectableData& data =
        *collectables[size_t(engine.GetRandom().Range(0, int(collectables.size())))];
    engine::GameObject* object = engine.Instantiate(data.ObjectPrefab(), &planet);
    auto* collectable = object->GetComponent<Collectable>();
    // A template without the component cannot pay anything, so it stops here with its name instead
    // of failing later on a null pointer.
    if (!collectable) throw std::runtime_error("Template " + data.ObjectPrefab() + " carries no Collectable");
    collectable->Initialize(data);
    return collectable;
}

glm::vec3 ModelPosition(const engine::GameObject& object, const engine::Transform& planet)
{
    const engine::Transform& t = object.Transform();
    // A collectable placed at the planet's centre has its visible model in a child, so its own
    // position would point to the centre instead of the surface.
    return planet.InverseTransformPoint(t.ChildCount() > 0 ? t.GetChild(0).Position() : t.Position());
}

void CollectableGenerator::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_collectables", _collectables);
    r.Field("_points", _points);
    r.Field("_timeSpawn", _timeSpawn);
}

void CollectableGenerator::Initialize(EntitySystem* entitySystem)
{
    auto* planet = entitySystem->Systems()->GetSystemOfType<Planet::PlanetSystem>();
    _planet.Reset(planet ? planet->OwnerPtr() : nullptr);
    _couroutine.Reset(ObjectCoroutine::CreateFor(entitySystem->Transform()));
    _couroutine->StartNew(Generation(), true);
}

engine::Routine CollectableGenerator::Generation()
{
    while (true)
    {
        // The delay starts at zero, so the first collectable comes as soon as a frame has taken
        // any time. It goes on falling below zero while a collectable lies there, which does no
        // harm because a pick-up sets it anew.
        _delay -= engine::Time::DeltaTime();
        // Both conditions must hold: after a pick-up with a delay of 15, the next one comes after
        // 15 seconds, or later if the old object is still there.
        if (_delay < 0 && !_currentCollectable.Get()) Spawn();
        co_await engine::NextFrame();
    }
}

void CollectableGenerator::Spawn()
{
    engine::GameObject* planet = _planet.Get();
    if (!planet) return;
    Collectable* collectable = CreateCollectable(_collectables, *planet);
    if (!collectable) return;
    engine::Transform& t = collectable->Transform();
    engine::Random& random = engine::Engine::Current().GetRandom();
    engine::GameObject* points = _points.Get();
    if (points && points->Transform().ChildCount() > 0)
    {
        const int count = points->Transform().ChildCount();
        // The point's local position is taken over unchanged and so is read in the planet's space,
        // as the collectable is the planet's child.
        t.SetLocalPosition(points->Transform().GetChild(random.Range(0, count)).LocalPosition());
        collectable->OrientToCentre();
    }
    else
    {
        // At the centre, turned at random: its model stands somewhere on the surface.
        glm::vec3 axis{random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
        // A vector of almost no length cannot be normalised, so the up axis stands in for it.
        axis = glm::length(axis) > 1e-4f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
        t.SetLocalPosition(glm::vec3(0.f));
        // The axis is scaled into three Euler angles, not used as a rotation axis: (0.6, 0, 0.8)
        // becomes (216, 0, 288) degrees.
        t.SetLocalEulerAngles(axis * 360.f);
    }
    _currentCollectable.Reset(collectable);
    collectable->OnInteract.Subscribe([this, collectable](Interactables::IInteractable*)
                                      { CollectableInteracted(collectable); });
}

void CollectableGenerator::CollectableInteracted(Collectable* collectable)
{
    // Drawn at the pick-up, so the wait runs from the tap and includes the time the removal effect
    // takes.
    _delay = engine::Engine::Current().GetRandom().Range(_timeSpawn.x, _timeSpawn.y);
    engine::GameObject* planet = _planet.Get();
    const glm::vec3 at = planet ? ModelPosition(collectable->Owner(), planet->Transform())
                                : collectable->Transform().LocalPosition();
    OnCollectableInteracted.Raise(collectable, "simple", at);
}
} // namespace Tavrin::Gameplay::Controllers
