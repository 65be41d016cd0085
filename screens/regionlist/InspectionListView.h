#pragma once
// Drives the region list from the world: the player's regions in one mode, the explored foreign regions
// in the other, kept up to date from inspections and the registry's status and territory notices. A
// chosen row selects its region and zooms in; the random button picks a weak unexplored region to inspect.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "screens/regionlist/InspectionListPanel.h"
#include "world/model/Interfaces.h"
#include "world/model/UnitLoader.h"

#include <map>
#include <string>

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
class PlanetSystem;
} // namespace Tavrin::Gameplay::Planet
namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
}

namespace Tavrin::Gameplay::Controllers
{
class InspectionSystem;
}

namespace Tavrin::Gameplay::Views
{
using Controllers::InspectionSystem;

enum class InspectionListMode
{
    Player = 0,
    Inspection = 1,
};

class InspectionListView : public IEntityComponentInit, public IEntityComponentDisable
{
    ENGINE_TYPE(InspectionListView, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    using Rows = std::map<std::string, UI::InspectionData>;

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Disable() override { _connections.Clear(); }

    void Show();
    void SetPlayerMode();
    void SetInspectionMode();
    void InspectRandom();
    void ElementSelected(const std::string& countryKey, const std::string& regionKey);
    void PlayerCountrySelected(Country* country);
    void PlayerCountryChanged(Country* country);
    void RegionChanged(Country* country, Region* region);
    void CheckData(Rows& rows, Country* country, Region* region, bool addNew);
    static UI::InspectionData CreateInspectionData(const Country& country, const Region& region);
    static std::string GetArmiesString(const Countries::ArmyList& armies,
                                       const Utils::UnitLoader::ArmyList& data);
    static std::string GetBuildingsString(const Countries::BuildingList& buildings,
                                          const Utils::UnitLoader::BuildingList& data);

    UI::InspectionListPanel* Panel() const { return _inspectionListPanel; }
    InspectionListMode Mode() const { return _mode; }
    const Rows& PlayerRows()
    {
        RefreshPlayerRows();
        return _playerData;
    }
    // The explored regions of other countries.
    const Rows& ForeignRows()
    {
        RefreshPlayerRows();
        return _inspectionData;
    }

    float _inspectionZoom = 0.25f;

private:
    void UpdateRow(Country* owner, Region* region);
    // The player's rows are made again when they are read: a battle changes the player's country a
    // score of times, and each change would otherwise rebuild every row's texts. A row depends only on
    // the world at the time it is made, so the rows read are the same.
    void RefreshPlayerRows();

    UI::InspectionListPanel* _inspectionListPanel = nullptr;
    Rows _inspectionData;
    Rows _playerData;
    Planet::CountryHandler* _countryHandler = nullptr;
    InspectionSystem* _inspectionSystem = nullptr;
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    Planet::PlanetSystem* _planet = nullptr;
    Country* _playerCountry = nullptr;
    Country* _stalePlayerRows = nullptr;
    InspectionListMode _mode = InspectionListMode::Player;
    engine::ConnectionBag _connections;
    engine::ScopedConnection _playerChanged;
};
} // namespace Tavrin::Gameplay::Views
