#pragma once
// Saves the world region by region: every ownership or status change becomes a record stored under the
// region's key, and the planet's own value is the list of region keys that have one. At start it has
// every listed record loaded, for the country handler to apply.
#include "engine/Event.h"
#include "framework/save/ISaveSubject.h"
#include "world/model/Interfaces.h"
#include "world/planet/CountrySaveData.h"
#include "world/planet/PlanetComponents.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;

class PlanetSaveSubject : public IPlanetComponentInit, public SaveLoad::ISaveSubject
{
    ENGINE_TYPE(PlanetSaveSubject, engine::Reflected)
public:
    using Records = std::vector<std::unique_ptr<CountrySaveData>>;

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void RegionChanged(Countries::ICountry* country, Countries::IRegion* region);
    void RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion* region);

    std::string Key() const override { return _planetKey; }
    int Slot() const override { return CountrySaveData::StoreSlot(); }
    bool Active() const override { return _active; }
    void Load(const SaveLoad::SaveData& data) override;
    SaveLoad::SaveData GetData() override;
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }

    // The records loaded at start; null before the observer has served this subject.
    const Records* Countries() const { return _loadedCountries ? &*_loadedCountries : nullptr; }
    const std::vector<std::string>& SavedRegions() const { return _savedRegions; }

    bool _active = true;
    std::string _planetKey;

private:
    void Remember(const std::string& regionKey);

    std::optional<Records> _loadedCountries;
    CountryHandler* _countryHandler = nullptr;
    // Includes the keys loaded at start, so records of earlier runs stay listed.
    std::vector<std::string> _savedRegions;
    std::unordered_set<std::string> _savedSet;
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
    std::deque<std::unique_ptr<CountrySaveData>> _regionsToSave;
    PlanetSystem* _planet = nullptr;
    std::vector<engine::ScopedConnection> _connections;
};
} // namespace Tavrin::Gameplay::Planet
