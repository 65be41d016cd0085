#pragma once
// A host component: pays Rate soft currency into the wallet every second.
#include "conquest/currency/Wallet.h"
#include "engine/Fields.h"
#include "framework/runtime/EntitySystem.h"

namespace Tavrin::Gameplay::Examples
{
class IncomeCounter : public IEntityComponentInit, public IEntityComponentUpdate
{
    ENGINE_TYPE(IncomeCounter, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override { r.Field("Rate", Rate); }
    void Initialize(EntitySystem*) override
    {
        // The wallet is a scene singleton, not a host component: ask the singleton, not the host.
        _wallet = Currency::Wallet::Instance();
    }
    void Update(float delta, EntitySystem*) override
    {
        _elapsed += delta;
        for (; _elapsed >= 1.f; _elapsed -= 1.f)
            if (_wallet) _wallet->Add(Currency::ResourceType::Soft, Rate);
    }
    float Rate = 1.f;

private:
    Currency::Wallet* _wallet = nullptr;
    float _elapsed = 0.f;
};
} // namespace Tavrin::Gameplay::Examples
