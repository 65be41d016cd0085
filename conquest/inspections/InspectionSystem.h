#pragma once
// Inspections of unexplored foreign regions: the price, the payment (soft currency or a rewarded
// advert), the saved flight countdowns of type "inspection" and their events. In the flight state an
// inspection flies from the capital; in any other state it completes at once, and both paths end the
// same way: the region is explored through the registry and OnRegionInspected names its current owner.
#include "framework/adverts/AdRequest.h"
#include "framework/economy/BigNumber.h"
#include "framework/timeactions/TimeAction.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Interfaces.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SphereObject;

namespace Tavrin::GameStates
{
class GameStateHandler;
}
namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
class GlobkinHandler;
class PlanetSystem;
} // namespace Tavrin::Gameplay::Planet
namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
}

namespace Tavrin::UI
{
// A running inspection as the heads-up list shows it: the region key and the flight's remaining fraction.
struct InpectionUIData
{
    std::string Key;
    float Value = 0;
};
} // namespace Tavrin::UI

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class InspectionSettings
{
public:
    void BindFields(engine::FieldReader& r);
    float DistanceMultiplier() const { return _distanceMultiplier; }
    float InspectedMultiplier() const { return _inspectedMultiplier; }
    float StartCost() const { return _startCost; }

    float _distanceMultiplier = 5;
    float _inspectedMultiplier = 1;
    float _startCost = 5;
};

class InspectionSystem : public InspectionSystemBase,
                         public IEntityComponentInit,
                         public IEntityComponentDisable,
                         public TimeActions::ITimeActionSystem,
                         public SDK::IRewardADRequestable
{
    ENGINE_TYPE(InspectionSystem, InspectionSystemBase)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    using TimeAction = TimeActions::TimeAction;
    static constexpr const char* TYPE = "inspection";
    static constexpr const char* AD_PLACEMENT = "inspect_region";

    // Saved with its countdown.
    struct Inspection
    {
        std::string CountryKey;
        std::string RegionKey;
        glm::vec3 Target{0.f};

        engine::Value ToValue() const;
        // Null for data that is not an inspection.
        static std::optional<Inspection> FromValue(const engine::Value& v);
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Disable() override { _connections.Clear(); }

    void RegionSelected(Country* country, Region* region, float dist);
    void RegionDeselected(Country* country, Region* region);
    float CalculateCost(float dist) const;
    void Inspect(bool byAD);
    void InspectSelectedRegion();
    void RegionInspected(TimeAction& action);
    void InspectFromView(const std::string& key);
    void SelectRandomWeakRegion();

    void Load(TimeActions::TimeActionList& timeActions) override;
    void UpdateData(TimeActions::TimeActionList& actions) override;
    engine::Event<std::shared_ptr<TimeAction>>& OnTimeActionRequest() override
    {
        return _onTimeActionRequest;
    }
    std::string TimeActionType() const override { return TYPE; }
    engine::Event<const std::shared_ptr<SDK::AdRequest>&>& OnRewardADRequest() override
    {
        return _onRewardADRequest;
    }

    const std::vector<Inspection>& Inspections() const { return _inspections; }
    bool IsInspecting(const std::string& regionKey) const;
    float CurrentCost() const { return _currentCost; }
    int InspectedRegions() const { return _inspectedRegions; }
    Region* SelectedRegion() const { return _selectedRegion; }

    engine::Event<Country*, Region*, float> OnRegionInspectRequested;
    engine::Event<SphereObject*, const Base::BigNumber&> OnRegionToInspectSelected;
    engine::Event<> OnRegionToInspectDeselected;
    engine::Event<const std::vector<UI::InpectionUIData>&> OnInspectionDataChanged;
    // The notice for a region whose inspection already runs: header, message, picture. The screens
    // layer shows it.
    engine::Event<const std::string&, const std::string&, const std::string&> OnInformationRequest;

    // Scene data.
    std::string _timeActionState = "Idle";
    float _inspectionSpeed = 30;
    std::string _inspectionSprite;
    std::string _inspectionText = "Inspection";
    std::string _inspectionProcessText = "REGION INSPECTING...";
    InspectionSettings _inspectionSettings;

private:
    // Explores the region if its country still owns it and tells the listeners with that owner.
    void Complete(const std::string& countryKey, const std::string& regionKey);
    Country* PlayerCountry() const;
    // Null for a key the registry does not know (a save from another planet).
    Country* CountryOf(const std::string& key) const;

    // Made with the component: the countdown owner may be loaded before its initialisation.
    std::vector<Inspection> _inspections;
    float _currentCost = 0;
    int _inspectedRegions = 0;
    Region* _selectedRegion = nullptr;
    Country* _selectedCountry = nullptr;
    Country* _playerCountry = nullptr;
    SphereObject* _pivotPoint = nullptr;
    PlayerCountryHandler* _playerCountryHandler = nullptr;
    GameStates::GameStateHandler* _gameStateHandler = nullptr;
    Planet::PlanetSystem* _planet = nullptr;
    Planet::CountryHandler* _countryHandler = nullptr;
    Planet::GlobkinHandler* _globkinHandler = nullptr;
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    engine::Event<std::shared_ptr<TimeAction>> _onTimeActionRequest;
    engine::Event<const std::shared_ptr<SDK::AdRequest>&> _onRewardADRequest;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Controllers
