#pragma once
// The player's currencies, one instance for the whole run, saved under "Wallet". Amounts are never
// negative: additions of zero or less are ignored, subtractions stop at zero, and every change but a
// load raises OnDataChanged.
#include "conquest/currency/Currency.h"
#include "engine/Object.h"
#include "framework/save/ISaveSubject.h"
#include "framework/utils/Singleton.h"

#include <array>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Currency
{
// Instance(): the single wallet, the scene's or one created on demand, kept across scene loads;
// null once the application is quitting.
class Wallet : public Tavrin::Gameplay::Base::Singleton<Wallet>,
               public Tavrin::Gameplay::SaveLoad::ISaveSubject
{
    ENGINE_TYPE(Wallet, Tavrin::Gameplay::Base::Singleton<Wallet>)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init() override;

    std::string Key() const override { return key; }
    int Slot() const override { return slot; }
    bool Active() const override;
    void Load(const Tavrin::Gameplay::SaveLoad::SaveData& data) override;
    Tavrin::Gameplay::SaveLoad::SaveData GetData() override;
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }

    const ResourceValue& Get(ResourceType type) const { return resources[size_t(type)]; }
    int ResourcesCount() const { return RESOURCE_TYPE_COUNT; }
    static int GetIndex(ResourceType type) { return int(type); }

    void Save();
    void Set(ResourceType type, BigNumber value);
    void Add(ResourceType type, const BigNumber& amount);
    void Add(ResourceType type, float amount);
    void Add(const ResourceValue& value) { Add(value.ResourceType(), value.Value()); }
    void Add(const std::vector<ResourceValue>& values);
    void Subtract(ResourceType type, const BigNumber& amount);
    void Subtract(ResourceType type, float amount);
    void Subtract(const ResourceValue& value) { Subtract(value.ResourceType(), value.Value()); }
    void Subtract(const std::vector<ResourceValue>& values);
    bool IsEnough(ResourceType type, const BigNumber& price) const;
    bool IsEnough(const ResourceValue& value) const { return IsEnough(value.ResourceType(), value.Value()); }
    bool IsEnough(const std::vector<ResourceValue>& values) const;
    bool Spend(ResourceType type, const BigNumber& price);
    bool Spend(const ResourceValue& value) { return Spend(value.ResourceType(), value.Value()); }
    bool Spend(const std::vector<ResourceValue>& values);
    void Clear();

    std::string key = "Wallet";
    int slot = 0;

private:
    void Changed() { _onDataChanged.Raise(this); }
    std::array<ResourceValue, RESOURCE_TYPE_COUNT> resources;
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
};
} // namespace Tavrin::Gameplay::Currency
