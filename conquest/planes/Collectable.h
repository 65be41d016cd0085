#pragma once
// Tappable rewards on the globe: the collectable itself, the data it is made from, the hit area that
// stands for it (a plane's model) and the effect that removes it once collected.
#include "conquest/currency/Currency.h"
#include "engine/Assets.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/render/Animator.h"
#include "framework/utils/SphereObject.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Interactables
{
class IInteractable
{
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
    engine::Event<IInteractable*> OnInteract;
};

class CollectableData : public engine::DataAsset
{
    ENGINE_TYPE(CollectableData, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    const std::string& ObjectPrefab() const { return _objectPrefab; }
    float SoftMultiplier() const { return _softMultiplier; }
    // The resources, and a multiplier drawn between the minimum and the maximum, both included.
    const std::vector<Currency::ResourceValue>& GetResources(float& multiplier) const;

private:
    std::string _objectPrefab;
    std::vector<Currency::ResourceValue> _resources;
    glm::vec2 _resourceMultiplier{1.f, 1.f};
    float _softMultiplier = 0.f;
};

class Collectable : public SphereObject, public IInteractable
{
    ENGINE_TYPE(Collectable, SphereObject)
public:
    void Initialize(const CollectableData& data);
    // Pays once: a second call (the object lies there until its effect removes it) does nothing.
    void Interact() override;
    bool Collected() const { return _collected; }
    int ResourceCount() const { return int(_resources.size()); }
    // What the resource pays now, or what it paid once collected.
    Currency::BigNumber Amount(int index) const;
    // The amount and its currency's sprite tag, for the reward pop-up.
    std::string GetResourceString(int index) const;

    // Every collider of the object and of its children.
    static void SwitchCollidersOff(engine::GameObject& object);

private:
    Currency::BigNumber AmountFor(const Currency::ResourceValue& resource,
                                  const Currency::BigNumber& soft) const;

    std::vector<Currency::ResourceValue> _resources;
    std::vector<Currency::BigNumber> _paid;
    float _multiplier = 1.f;
    float _softMultiplier = 0.f;
    bool _collected = false;
};

// A hit area that stands for a collectable elsewhere in the object (a plane's flying model).
class CollectablePointer : public engine::Component, public IInteractable
{
    ENGINE_TYPE(CollectablePointer, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Interact() override;
    Collectable* Pointed() const { return _collectablePointer.Get(); }
    void SetPointed(Collectable* collectable) { _collectablePointer.Reset(collectable); }

private:
    engine::Ref<Collectable> _collectablePointer;
};

// Bursts and removes the collected object: with an animator it falls first.
class CollectableDestroy : public engine::Component
{
    ENGINE_TYPE(CollectableDestroy, engine::Component)
public:
    static constexpr float FALL_TIME = 2.f;
    void BindFields(engine::FieldReader& r) override;
    void Start() override;
    void OnDestroy() override { _interact.Disconnect(); }

private:
    void Interacted();

    std::string _destroyFX;
    engine::Ref<engine::render::Animator> _animator;
    engine::ScopedConnection _interact;
};
} // namespace Tavrin::Gameplay::Interactables
