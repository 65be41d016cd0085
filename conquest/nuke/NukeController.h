#pragma once
// The nuke: shown after the player's third battle, usable once its cooldown since the last strike has
// run, bought with a rewarded advert; then the player aims at a foreign region and approves, and the
// region loses every level, becomes explored and goes to the neutral pseudo-country.
//
// The last strike is kept as a UTC date, so the cooldown survives restarts and changes of time zone.
#include "engine/Event.h"
#include "engine/storage/DateTime.h"
#include "engine/ui/Button.h"
#include "framework/adverts/AdRequest.h"
#include "framework/save/ISaveSubject.h"
#include "framework/states/IGameStateTransition.h"
#include "world/model/NukeControllerBase.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraController;
}

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
}

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class NukeController : public NukeControllerBase,
                       public IEntityComponentInit,
                       public SaveLoad::ISaveSubject,
                       public SDK::IRewardADRequestable,
                       public ::Tavrin::GameStates::IGameStateTransition
{
    ENGINE_TYPE(NukeController, NukeControllerBase)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    static constexpr const char* SAVE_KEY = "NukeTimestamp";
    static constexpr const char* PLACEMENT = "nuke";
    static constexpr const char* SELECTION_ON = "nuke_selection_on";
    static constexpr const char* SELECTION_OFF = "nuke_selection_off";
    static constexpr const char* UNLOCK_CODE = "player_fight_cutscene_end";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;

    // More than the cooldown has passed since the last strike.
    bool CanNuke() const;
    // Time left until the nuke is ready; negative once it is.
    std::chrono::milliseconds NukeETA() const;
    // The cooldown's share still to run: 1 just after a strike, 0 when ready, negative later.
    float NukeTimerNormalized() const;

    void SelectButton();
    void CancelButton();
    void Nuke();

    static bool NukeSelection();
    static void SetNukeSelection(bool selecting);

    // Always UTC.
    const engine::DateTime& Timestamp() const { return timestamp; }
    void SetTimestamp(const engine::DateTime& value);
    Country* Target() const { return _currentCountry; }
    Region* TargetRegion() const { return _currentRegion; }

    std::string Key() const override { return SAVE_KEY; }
    int Slot() const override { return 0; }
    bool Active() const override { return true; }
    void Load(const SaveLoad::SaveData& data) override;
    SaveLoad::SaveData GetData() override;
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }

    engine::Event<const std::shared_ptr<SDK::AdRequest>&>& OnRewardADRequest() override
    {
        return _onRewardADRequest;
    }
    ::Tavrin::GameStates::TransitionEvent& OnTransition() override { return _onTransition; }
    std::vector<std::string> TransitionKeys() const override { return {SELECTION_ON, SELECTION_OFF}; }

    // A saved date in UTC: zoned text is moved to UTC; text without a zone was written on the local clock
    // by older versions and is read with the clock's current offset.
    static engine::DateTime ToUtc(const engine::DateTime& saved, std::chrono::minutes localOffset);

    int _activateFightCount = 3;
    int delay = 5400;

private:
    void EventTriggered(const std::string& code);
    void RegionSelected(Country* country, Region* region);
    void RegionDeselected();
    void ShowButton(bool shown);
    double ElapsedSeconds() const;

    engine::Ref<engine::ui::Button> _nukeButton;
    engine::Ref<engine::GameObject> _nukeAttention;
    Planet::CountryHandler* countryHandler = nullptr;
    PlayerCountryHandler* playerCountryHandler = nullptr;
    Country* _currentCountry = nullptr;
    Region* _currentRegion = nullptr;
    CameraSystem::CameraController* _camera = nullptr;
    engine::DateTime timestamp;
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
    engine::Event<const std::shared_ptr<SDK::AdRequest>&> _onRewardADRequest;
    ::Tavrin::GameStates::TransitionEvent _onTransition;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Controllers
