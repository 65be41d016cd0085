#pragma once
// The player's country: the choice at the first start (on the globe or in the list), the approval that
// prepares it, and the restore at every later start. About twenty components follow its events.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "framework/states/IGameStateTransition.h"
#include "world/model/GenerationData.h"
#include "world/model/PlayerCountryContract.h"

#include <memory>
#include <string>
#include <vector>

class ObjectCoroutine;

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;
class CountryHandler;
} // namespace Tavrin::Gameplay::Planet

namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
class CameraParameters;
} // namespace Tavrin::Gameplay::CameraSystem

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler : public PlayerCountryHandlerBase,
                             public IEntityComponentInit,
                             public ::Tavrin::GameStates::IGameStateTransition
{
    ENGINE_TYPE(PlayerCountryHandler, PlayerCountryHandlerBase)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    static constexpr const char* FIRST_APPROVE = "first_approve";
    static constexpr const char* LOAD = "load";
    static constexpr const char* START_REGIONS_KEY = "PlayerStartRegions";

    // The number of regions the player's country had when it was approved; 0 before.
    static int PLAYER_START_REGIONS;
    // The argument of the price and income laws: 1 right after the approval, one more per region won.
    static float BalanceArgument(const Country* playerCountry);

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;

    Country* PlayerCountry() const { return _playerCountry; }
    Country* CurrentCountry() const { return _currentCountry; }
    bool Choosing() const { return _choosing; }
    void SelectCountryByKey(const std::string& key);
    void PlanetRegionSelected(Country* country, Region* region, float angle);
    // Nothing without a picked country or once a country is the player's.
    void ApprovePlayerCountry();
    void SetupPlayerCountry();

    ::Tavrin::GameStates::TransitionEvent& OnTransition() override { return _onTransition; }
    std::vector<std::string> TransitionKeys() const override { return {FIRST_APPROVE, LOAD}; }

    engine::Event<Country*> OnPlayerCountryApproved;
    engine::Event<Country*> OnCountrySelected;

    // Scene data: the building kinds a capital offers, entry 0 the one every capital gets.
    std::vector<std::shared_ptr<Planet::GenerationBuildingData>> _capitalBuildings;
    glm::vec2 _cameraAngleOffset{0.f};
    float _zoom = 0.27f;

    // A capital without any building above level 0 can always buy its first one.
    void CapitalGuard();

private:
    void EnterChoice();
    void LeaveChoice();
    void PrepareCapital(Region& capital);
    engine::Routine GuardNextFrame();
    void Transition(const char* key);
    float CheapestLevelOnePrice(const Region& capital) const;

    Country* _currentCountry = nullptr;
    Country* _playerCountry = nullptr;
    bool _choosing = false;
    Planet::PlanetSystem* _planet = nullptr;
    Planet::CountryHandler* _countryHandler = nullptr;
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    CameraSystem::CameraParameters* _cameraParameters = nullptr;
    ::Tavrin::GameStates::TransitionEvent _onTransition;
    engine::ScopedConnection _regionSelected;
    engine::Ref<ObjectCoroutine> _guard;
};
} // namespace Tavrin::Gameplay::Controllers
