#pragma once
// The save record of one region: who owns it, the owner's capital and name, the explored flag and the
// levels of its units. Stored under the region key as a map of these field names.
#include "framework/save/ISaveSubject.h"

#include <string>
#include <vector>

struct ArmySaveData
{
    int Level = 0;
    std::string Key;
};

struct BuildingSaveData
{
    int Level = 0;
    std::string Key;
};

class CountrySaveData : public Tavrin::Gameplay::SaveLoad::ISaveSubject
{
public:
    CountrySaveData() = default;
    explicit CountrySaveData(std::string regionKey) : RegionKey(std::move(regionKey)) {}
    CountrySaveData(const CountrySaveData&) = delete;
    CountrySaveData& operator=(const CountrySaveData&) = delete;

    std::string CountryKey;
    std::string RegionKey;
    std::string CapitalKey;
    std::string CountryName;
    bool Explored = false;
    std::vector<BuildingSaveData> Buildings;
    std::vector<ArmySaveData> Armies;

    std::string Key() const override { return RegionKey; }
    int Slot() const override { return StoreSlot(); }
    bool Active() const override { return true; }
    // Nothing stored leaves the record as it is. Unit entries keep their positions even when damaged:
    // an entry that cannot be read becomes one with an empty key, which matches no unit.
    void Load(const Tavrin::Gameplay::SaveLoad::SaveData& data) override;
    Tavrin::Gameplay::SaveLoad::SaveData GetData() override;
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }

    engine::Value ToValue() const;
    // The save store's default slot (every planet record is written there).
    static int StoreSlot();

private:
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
};
