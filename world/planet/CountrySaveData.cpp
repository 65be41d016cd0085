/*
 * Converts one region's record to a value map for the save store and back. Reading is tolerant: a
 * field that is absent or of the wrong type keeps its present value, and damaged unit entries
 * become blanks.
 */
#include "world/planet/CountrySaveData.h"

#include "framework/save/SaveLoad.h"

namespace
{
// Serves buildings and armies alike, as both have just a level and a key.
template <class T> engine::Value UnitsToValue(const std::vector<T>& units)
{
    engine::Value::List list;
    list.reserve(units.size());
    for (auto& u : units)
    {
        // Filled entry by entry: the same map from an initialiser list trips a false g++ 12 warning.
        engine::Value::Map entry;
        entry.emplace("Level", engine::Value(u.Level));
        entry.emplace("Key", engine::Value(u.Key));
        list.emplace_back(std::move(entry));
    }
    return list;
}

template <class T> std::vector<T> UnitsFromValue(const engine::Value& value)
{
    std::vector<T> units;
    if (!value.IsList()) return units;
    for (auto& entry : value.AsList())
    {
        // Level and key are taken together or not at all: a good level beside an unreadable key
        // still leaves level 0.
        T unit;
        const engine::Value* level = entry.Find("Level");
        const engine::Value* key = entry.Find("Key");
        auto levelValue = level ? level->TryGet<int>() : std::nullopt;
        if (levelValue && key && key->IsString())
        {
            unit.Level = *levelValue;
            unit.Key = key->AsString();
        }
        units.push_back(std::move(unit));
    }
    return units;
}

void ReadString(const engine::Value& map, const char* name, std::string& out)
{
    if (const engine::Value* v = map.Find(name); v && v->IsString()) out = v->AsString();
}
} // namespace

int CountrySaveData::StoreSlot()
{
    auto* store = Tavrin::Gameplay::SaveLoad::SaveLoad::Instance();
    // Without a save store the slot is -1.
    return store ? store->DefaultSlot() : -1;
}

engine::Value CountrySaveData::ToValue() const
{
    return engine::Value::Map{{"CountryKey", CountryKey},      {"RegionKey", RegionKey},
                              {"CapitalKey", CapitalKey},      {"CountryName", CountryName},
                              {"Explored", Explored},          {"Buildings", UnitsToValue(Buildings)},
                              {"Armies", UnitsToValue(Armies)}};
}

Tavrin::Gameplay::SaveLoad::SaveData CountrySaveData::GetData()
{
    return {RegionKey, ToValue(), StoreSlot()};
}

// The region key is not read back, since the record already has it as its own storage key.
void CountrySaveData::Load(const Tavrin::Gameplay::SaveLoad::SaveData& data)
{
    if (!data.Data.IsMap()) return;
    const engine::Value& record = data.Data;
    ReadString(record, "CountryKey", CountryKey);
    ReadString(record, "CapitalKey", CapitalKey);
    ReadString(record, "CountryName", CountryName);
    if (const engine::Value* v = record.Find("Explored"); v && v->IsBool()) Explored = v->AsBool();
    // A stored list replaces the present one whole, and a value that is not a list empties it.
    if (const engine::Value* v = record.Find("Buildings")) Buildings = UnitsFromValue<BuildingSaveData>(*v);
    if (const engine::Value* v = record.Find("Armies")) Armies = UnitsFromValue<ArmySaveData>(*v);
}
