/*
 * Turns country handler events into per-region records and keeps the list of region keys that have
 * one. A change only queues a record and announces this subject; GetData then announces the queued
 * records one by one and returns the key list. Load goes the other way: it makes a record per
 * listed key, raises a load request for it and keeps it for Countries. Both paths add keys through
 * Remember, so the list holds no duplicates.
 */
#include "world/planet/PlanetSaveSubject.h"

#include "engine/Fields.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(PlanetSaveSubject, "Tavrin.Gameplay.Planet.PlanetSaveSubject")

void PlanetSaveSubject::BindFields(engine::FieldReader& r)
{
    r.Field("_active", _active);
    r.Field("_planetKey", _planetKey);
}

void PlanetSaveSubject::Init(PlanetSystem* planet)
{
    _regionsToSave.clear();
    _planet = planet;
    _connections.clear();
    _countryHandler = nullptr;
    if (!planet->TryGetEntityComponent<CountryHandler>(_countryHandler)) return;
    _connections.emplace_back(_countryHandler->OnRegionTerritoryChanged.Subscribe(
        [this](Countries::ICountry* c, Countries::IRegion* r) { RegionTerritoryChanged(c, r); }));
    _connections.emplace_back(_countryHandler->OnRegionStatusChanged.Subscribe(
        [this](Countries::ICountry* c, Countries::IRegion* r) { RegionChanged(c, r); }));
}

void PlanetSaveSubject::RegionChanged(Countries::ICountry* country, Countries::IRegion* region)
{
    RegionTerritoryChanged(country, region);
}

void PlanetSaveSubject::RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion* region)
{
    // Skips the (old owner, none) half of a move and the report of a lost attack, where the defender's
    // country comes with the attacker's region.
    if (!region || !country || !country->GetRegion(region->Key())) return;
    // The record copies the state at this moment, so two changes to one region queue two records,
    // the older first.
    auto record = std::make_unique<CountrySaveData>(region->Key());
    record->CountryKey = country->Key();
    record->CountryName = country->Name();
    record->Explored = region->Explored();
    if (auto capital = country->Capital()) record->CapitalKey = capital->Key();
    record->Armies.reserve(region->Armies().size());
    for (auto& a : region->Armies())
        record->Armies.push_back({a->Level(), a->Key()});
    record->Buildings.reserve(region->Buildings().size());
    for (auto& b : region->Buildings())
        record->Buildings.push_back({b->Level(), b->Key()});
    _regionsToSave.push_back(std::move(record));
    _onDataChanged.Raise(this);
}

void PlanetSaveSubject::Remember(const std::string& regionKey)
{
    // insert reports false for a known key, so the vector keeps first-seen order without repeats:
    // A, B, A gives A, B.
    if (_savedSet.insert(regionKey).second) _savedRegions.push_back(regionKey);
}

SaveLoad::SaveData PlanetSaveSubject::GetData()
{
    while (!_regionsToSave.empty())
    {
        std::unique_ptr<CountrySaveData> record = std::move(_regionsToSave.front());
        _regionsToSave.pop_front();
        // The record is owned by this iteration alone, so a listener must be done with the pointer
        // when Raise returns.
        _onDataChanged.Raise(record.get());
        Remember(record->RegionKey);
    }
    engine::Value::List keys(_savedRegions.begin(), _savedRegions.end());
    return {_planetKey, engine::Value(std::move(keys)), Slot()};
}

void PlanetSaveSubject::Load(const SaveLoad::SaveData& data)
{
    // Set before the checks, so Countries gives an empty list and not null even when the data is
    // unusable.
    _loadedCountries.emplace();
    _savedRegions.clear();
    _savedSet.clear();
    if (!data.Data.IsList()) return;
    const auto& list = data.Data.AsList();
    // One entry that is not a string rejects the whole list, and nothing is requested.
    if (!std::all_of(list.begin(), list.end(), [](const engine::Value& v) { return v.IsString(); })) return;
    for (auto& key : list)
    {
        auto record = std::make_unique<CountrySaveData>(key.AsString());
        _onLoadRequest.Raise(record.get());
        Remember(record->RegionKey);
        _loadedCountries->push_back(std::move(record));
    }
}
} // namespace Tavrin::Gameplay::Planet
