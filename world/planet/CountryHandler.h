#pragma once
// The registry of the live countries: lookups by key, region selection by tap, moving regions between
// countries, and the planet events the views and the conquest rules follow.
#include "engine/Event.h"
#include "framework/input/IObjectPicker.h"
#include "framework/states/IGameStateTransition.h"
#include "world/model/Conquer.h"
#include "world/model/Interfaces.h"
#include "world/planet/PlanetComponents.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class CountryHandler : public IPlanetComponentInit, public ::Tavrin::GameStates::IGameStateTransition
{
    ENGINE_TYPE(CountryHandler, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;

    // While it holds any key only those regions can be selected (tutorials fill it).
    static std::vector<std::string> REGION_SELECTING_WHITELIST;
    static constexpr const char* BATTLE_APPLYING = "battle_applying";

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void PlayerCountrySelected(Country* country) { _playerCountry = country; }
    Country* PlayerCountry() const { return _playerCountry; }
    // A direct tap (one finger, released within the tap distance) at a screen position.
    void PointerUp(const glm::vec2& screenPosition);
    // The picker answering taps (the camera rig's, found in the registry); taps pick nothing without one.
    void SetRegionPicker(IObjectPicker* picker) { _picker = picker; }

    void SelectCountryAndRegion(const std::string& countryKey, const std::string& regionKey);
    void Deselect();
    Region* SelectedRegion() const { return _lastSelectedRegion; }

    void RegionChangeRequest(Region* attackerRegion, Region* defenderRegion, Country* attackerCountry,
                             Country* defenderCountry);
    void SwitchRegion(Country* source, Region* region, Country* target, bool sendEvent);
    void ApplyRegionChanges(const Countries::Conquer::BattleResult& result);
    void ChangeCountryFlag(const std::string& countryKey, const std::string& flag);
    void ChangeCountryName(const std::string& countryKey, const std::string& name);

    // Throws for a key the registry lacks.
    Country* GetCountry(const std::string& key) const;
    Country* GetCountryByRegion(const Region* region) const;
    const std::vector<Country*>& Countries() const { return _order; }
    // Without a country key: the region of that key in every country.
    void Explore(const std::string& regionKey, const std::string& countryKey = "");
    Region* GetStartRegionData(const std::string& key) const;
    Region* GetRandomWeakRegion() const;
    std::vector<Region*> GetClosestRegionsTo(Country* country, int regionsRequired) const;

    // Applies the saved world over the live one in two passes: every saved region first moves to its
    // saved owner silently, then capitals are set and each region is announced to its owner. Army
    // levels come back only for the player's country while _loadOnlyPlayerUnits is on.
    void LoadCountriesData(PlanetSystem* planet, const std::optional<std::string>& playerCountryKey);

    // The game-state transition source.
    ::Tavrin::GameStates::TransitionEvent& OnTransition() override { return _onTransition; }
    std::vector<std::string> TransitionKeys() const override { return {BATTLE_APPLYING}; }

    // Degrees between two positions seen from the globe's centre.
    static float Angle(const glm::vec3& a, const glm::vec3& b);

    engine::Event<Country*, Region*> OnRegionStatusChanged;
    engine::Event<Country*, Region*, float> OnRegionSelected;
    engine::Event<Country*, Region*> OnRegionDeselected;
    // (new owner, region), then (previous owner, none).
    engine::Event<Country*, Region*> OnRegionTerritoryChanged;
    engine::Event<Region*, Region*, Country*, Country*> OnRegionTerritoryChangeRequest;

    bool _loadOnlyPlayerUnits = true;

private:
    void RegionStatusChanged(Base::IChangeNotifier* notifier);
    std::shared_ptr<Region> Shared(Country* country, const Region* region) const;

    PlanetSystem* _planet = nullptr;
    IObjectPicker* _picker = nullptr;
    Countries::CountryList _startCountries;
    Country* _playerCountry = nullptr;
    std::vector<Country*> _order;
    std::unordered_map<std::string, Country*> _countries;
    std::unordered_map<std::string, Region*> _startRegions;
    Region* _selectedRegion = nullptr;
    Region* _lastSelectedRegion = nullptr;
    ::Tavrin::GameStates::TransitionEvent _onTransition;
    std::vector<engine::ScopedConnection> _connections;
};
} // namespace Tavrin::Gameplay::Planet
