/*
 * Pays out collectables and removes their objects. CollectableData supplies the resources and
 * draws a multiplier, which Collectable::Initialize copies; until that call a collectable has no
 * resources to pay. Interact fixes the amounts, credits the wallet and raises OnInteract, either
 * directly or through a CollectablePointer that forwards the tap. CollectableDestroy listens for
 * that event on its own object, plays the effect and destroys the object.
 */
#include "conquest/planes/Collectable.h"

#include "conquest/currency/Wallet.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/physics/ColliderComponents.h"

namespace Tavrin::Gameplay::Interactables
{
ENGINE_REGISTER(CollectableData, "Tavrin.Gameplay.Interactables.CollectableData")
ENGINE_REGISTER(Collectable, "Tavrin.Gameplay.Interactables.Collectable")
ENGINE_REGISTER(CollectablePointer, "Tavrin.Gameplay.Interactables.CollectablePointer")
ENGINE_REGISTER(CollectableDestroy, "Tavrin.Gameplay.Interactables.CollectableDestroy")

using Currency::BigNumber;
using Currency::ResourceType;
using Currency::ResourceValue;

namespace
{
// The stored form of a resource, with a plain float amount that BindFields turns into a BigNumber.
struct StoredResource
{
    ResourceType resourceType = ResourceType::Soft;
    float value = 0;
    void BindFields(engine::FieldReader& r)
    {
        r.Field("resourceType", resourceType);
        r.Field("value", value);
    }
};
} // namespace

void CollectableData::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_objectPrefab", _objectPrefab);
    std::vector<StoredResource> resources;
    r.Field("_resources", resources);
    // Emptied first, so binding again replaces the list instead of adding to it.
    _resources.clear();
    for (const StoredResource& s : resources)
        _resources.emplace_back(s.resourceType, BigNumber(s.value));
    r.Field("_resourceMultiplier", _resourceMultiplier);
    r.Field("_softMultiplier", _softMultiplier);
}

const std::vector<ResourceValue>& CollectableData::GetResources(float& multiplier) const
{
    // Each call draws afresh, so two collectables made from the same data can pay differently.
    multiplier = engine::Engine::Current().GetRandom().Range(_resourceMultiplier.x, _resourceMultiplier.y);
    return _resources;
}

void Collectable::Initialize(const CollectableData& data)
{
    _resources = data.GetResources(_multiplier);
    _softMultiplier = data.SoftMultiplier();
    _paid.clear();
    _collected = false;
}

BigNumber Collectable::AmountFor(const ResourceValue& resource, const BigNumber& soft) const
{
    // The multiplier applies to the base value, not to the share of the balance. A soft value of
    // 100 with multiplier 1.5, balance 2000 and soft multiplier 0.1 gives 150 + 200 = 350; any
    // other currency with that value gives 150.
    BigNumber amount = resource.Value() * _multiplier;
    // The share of the balance grows soft currency only: tickets or hard currency scaled by the soft
    // balance would hand out thousands of them.
    if (resource.ResourceType() == ResourceType::Soft) amount = amount + soft * _softMultiplier;
    return amount;
}

BigNumber Collectable::Amount(int index) const
{
    if (index < 0 || size_t(index) >= _resources.size()) return BigNumber();
    // Once collected, the balance already holds the reward, so working the amount out again could
    // give a larger figure than was paid.
    if (_collected) return _paid[size_t(index)];
    auto* wallet = Currency::Wallet::Instance();
    return AmountFor(_resources[size_t(index)],
                     wallet ? wallet->Get(ResourceType::Soft).Value() : BigNumber());
}

std::string Collectable::GetResourceString(int index) const
{
    if (index < 0 || size_t(index) >= _resources.size()) return {};
    auto currency = Currency::Resource::GetResource(_resources[size_t(index)].ResourceType());
    // A currency that is not found leaves the number without an icon.
    return Amount(index).ToString() + (currency ? currency->Icon() : std::string());
}

void Collectable::SwitchCollidersOff(engine::GameObject& object)
{
    for (engine::Collider* collider : object.GetComponentsInChildren<engine::Collider>(true))
        collider->SetEnabled(false);
}

void Collectable::Interact()
{
    if (_collected) return;
    // Set before the wallet and the listeners are called, so a call that comes back here from one
    // of them cannot pay twice.
    _collected = true;
    auto* wallet = Currency::Wallet::Instance();
    // The balance is read once, so the second resource is not scaled by what the first just paid.
    const BigNumber soft = wallet ? wallet->Get(ResourceType::Soft).Value() : BigNumber();
    // Filled even without a wallet, because Amount reads this list by resource index as soon as
    // the collectable counts as collected.
    _paid.clear();
    for (const ResourceValue& resource : _resources)
        _paid.push_back(AmountFor(resource, soft));
    if (wallet)
        for (size_t i = 0; i < _resources.size(); ++i)
            wallet->Add(_resources[i].ResourceType(), _paid[i]);
    // The object may stay for its fall, so its colliders go off now instead of catching further
    // taps.
    SwitchCollidersOff(Owner());
    OnInteract.Raise(this);
}

void CollectablePointer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_collectablePointer", _collectablePointer);
}

void CollectablePointer::Interact()
{
    Collectable* pointed = _collectablePointer.Get();
    // A collected target ends the call here, so this pointer's own OnInteract is not raised again
    // for it.
    if (!pointed || pointed->Collected()) return;
    pointed->Interact();
    // The hit area may stand outside the collectable's object.
    Collectable::SwitchCollidersOff(Owner());
    OnInteract.Raise(this);
}

void CollectableDestroy::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_destroyFX", _destroyFX);
    r.Field("_animator", _animator);
}

void CollectableDestroy::Start()
{
    // Finds either kind of interactable, so the same effect serves a collectable and a pointer's
    // hit area.
    if (auto* interactable = GetComponent<IInteractable>())
        _interact = interactable->OnInteract.Subscribe([this](IInteractable*) { Interacted(); });
}

void CollectableDestroy::Interacted()
{
    engine::Engine& engine = GetEngine();
    auto burst = [&](const engine::Transform& at)
    {
        if (_destroyFX.empty()) return;
        engine::GameObject* fx = engine.Instantiate(_destroyFX);
        fx->Transform().SetPosition(at.Position());
        fx->Transform().SetRotation(at.Rotation());
    };
    if (engine::render::Animator* animator = _animator.Get())
    {
        // The effect appears at the animated model, which may stand away from this object's own
        // position.
        burst(animator->Transform());
        animator->SetTrigger("Fall");
        // The object is passed as a parameter, which the coroutine keeps in its own frame. A
        // capture would live in the temporary lambda, gone by the time the wait ends.
        StartRoutine(
            [](engine::GameObject* object) -> engine::Routine
            {
                co_await engine::WaitSeconds(FALL_TIME);
                engine::Engine::Current().Destroy(object);
            }(&Owner()));
        return;
    }
    burst(Transform());
    engine.Destroy(&Owner());
}
} // namespace Tavrin::Gameplay::Interactables
