/*
 * Runs the nuke from advert to strike. SelectButton raises an advert request once the cooldown is
 * over, and only the advert's reward turns aiming on. While aiming, the region events of the
 * country handler record the target, and the approve button calls Nuke, which applies the strike,
 * restarts the cooldown and ends aiming. The aiming flag is shared through static calls, while the
 * cooldown rests on the saved timestamp alone.
 */
#include "conquest/nuke/NukeController.h"

#include "conquest/events/EventManager.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/camera/CameraController.h"
#include "framework/events/GlobalEventStatistics.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/save/SavedDateTime.h"
#include "framework/ui/MainPanelBase.h"
#include "framework/ui/NukePanelBase.h"
#include "framework/ui/UIService.h"
#include "world/model/CountryExceptor.h"
#include "world/model/GameplayContracts.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(NukeController, "Tavrin.Gameplay.Controllers.NukeController")

namespace
{
engine::DateTime UtcDate(std::int64_t utcTicks)
{
    // Ticks that make no valid date fall back to the present, so a damaged value costs the player
    // one full cooldown.
    auto date = engine::DateTime::FromTicks(utcTicks, engine::DateTimeKind::Utc);
    return date ? *date : SaveLoad::UtcNow();
}
} // namespace

void NukeController::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_activateFightCount", _activateFightCount);
    r.Field("delay", delay);
}

bool NukeController::NukeSelection()
{
    return Controllers::NukeSelection::IsSelecting();
}

void NukeController::SetNukeSelection(bool selecting)
{
    Controllers::NukeSelection::SetSelecting(selecting);
}

void NukeController::Initialize(EntitySystem* entitySystem)
{
    // Old subscriptions go first, or a second Initialize would run each handler twice per event.
    _connections.Clear();
    _currentCountry = nullptr;
    _currentRegion = nullptr;
    // A scene left while aiming would otherwise start the next one aiming, ignoring every tap.
    Controllers::NukeSelection::Reset();

    SystemHandler& systems = *entitySystem->Systems();
    UI::UIContainer& ui = UI::UIService::RequiredActiveContainer(systems);
    if (auto* mainPanel = ui.GetElementByType<UI::MainPanelBase>(0))
    {
        _nukeButton = mainPanel->NukeButton();
        _nukeAttention = mainPanel->NukeAttentionMark();
    }
    if (auto* nukePanel = ui.GetElementByType<UI::NukePanelBase>(0))
        if (auto* approve = nukePanel->ApproveButton())
            _connections += approve->OnClick.Subscribe([this] { Nuke(); });

    _camera = systems.GetSystemOfType<CameraSystem::CameraController>();
    auto* planet = systems.GetSystemOfType<Planet::PlanetSystem>();
    countryHandler = planet->GetEntityComponent<Planet::CountryHandler>();
    playerCountryHandler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);

    _connections += countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float)
                                                               { RegionSelected(c, r); });
    _connections +=
        countryHandler->OnRegionDeselected.Subscribe([this](Country*, Region*) { RegionDeselected(); });

    GameplayEventTracker* tracker = nullptr;
    if (entitySystem->TryGetEntityComponent(tracker))
        _connections += tracker->OnEventTriggered.Subscribe([this](const std::string& code, const EventArgs&)
                                                            { EventTriggered(code); });

    // A player who already has enough fights gets the button at once, without the attention mark
    // that EventTriggered lights.
    ShowButton(GlobalEventStatistics::PlayerFightsCount() >= _activateFightCount);
}

void NukeController::ShowButton(bool shown)
{
    if (_nukeButton) _nukeButton->Owner().SetActive(shown);
}

void NukeController::EventTriggered(const std::string& code)
{
    // The button's own active state records that the nuke is unlocked, so the mark lights only
    // when the button first appears. With a threshold of 3, the event at a count of 2 changes
    // nothing, and at 3 it shows both.
    if (code != UNLOCK_CODE || !_nukeButton || _nukeButton->Owner().ActiveSelf()) return;
    if (GlobalEventStatistics::PlayerFightsCount() < _activateFightCount) return;
    if (_nukeAttention) _nukeAttention->SetActive(true);
    ShowButton(true);
}

double NukeController::ElapsedSeconds() const
{
    const auto elapsed = SaveLoad::UtcNow() - timestamp;
    return std::chrono::duration<double>(elapsed).count();
}

bool NukeController::CanNuke() const
{
    // The comparison is strict: at exactly 5400 seconds with the default delay, NukeETA gives zero
    // but this is still false.
    return ElapsedSeconds() > double(delay);
}

std::chrono::milliseconds NukeController::NukeETA() const
{
    // With a delay of 5400 and 5000 seconds elapsed, 400 seconds are left, returned as 400000
    // milliseconds.
    const auto left = std::chrono::duration<double>(double(delay) - ElapsedSeconds());
    return std::chrono::duration_cast<std::chrono::milliseconds>(left);
}

float NukeController::NukeTimerNormalized() const
{
    // A delay of zero or less has nothing to count down, and the early return also avoids dividing
    // by zero. Otherwise 1350 seconds out of 5400 give 1 - 0.25 = 0.75.
    if (delay <= 0) return 0.f;
    return float(1.0 - ElapsedSeconds() / double(delay));
}

void NukeController::SetTimestamp(const engine::DateTime& value)
{
    const engine::DateTime utc = UtcDate(value.UtcTicks());
    // Setting the same moment again raises no change event. The comparison comes after the move to
    // UTC, so it compares moments rather than the zones they were given in.
    if (utc == timestamp) return;
    timestamp = utc;
    _onDataChanged.Raise(this);
}

engine::DateTime NukeController::ToUtc(const engine::DateTime& saved, std::chrono::minutes localOffset)
{
    // Only a date without a zone needs the offset: 15:00 with an offset of 180 minutes becomes
    // 12:00 UTC. The count is widened to 64 bits before it is multiplied into ticks.
    if (saved.Kind() == engine::DateTimeKind::Unspecified)
        return UtcDate(saved.GetTicks() -
                       std::int64_t(localOffset.count()) * 60 * engine::DateTime::TicksPerSecond);
    return UtcDate(saved.UtcTicks());
}

void NukeController::Load(const SaveLoad::SaveData& data)
{
    engine::DateTime saved;
    if (data.Data.IsString() && SaveLoad::SavedDateTime::TryParse(data.Data.AsString(), saved))
    {
        // Assigned directly, without the change event, since the value has just come from the
        // save. The fallback below uses SetTimestamp so that the new date is announced.
        timestamp = ToUtc(saved, engine::Engine::Current().Clock().UtcOffset());
        return;
    }
    // First run, or a value of another kind: the cooldown starts now.
    SetTimestamp(SaveLoad::UtcNow());
}

SaveLoad::SaveData NukeController::GetData()
{
    return {SAVE_KEY, engine::Value(timestamp), 0};
}

void NukeController::SelectButton()
{
    // With no listener nobody could show the advert, so no request is made.
    if (!CanNuke() || _onRewardADRequest.ListenerCount() == 0) return;
    auto request = std::make_shared<SDK::AdRequest>(PLACEMENT);
    // Aiming waits for the reward, so an advert that ends without one leaves the state as it was.
    // The cooldown is not touched here: it restarts in Nuke.
    request->OnReward = [this]
    {
        SetNukeSelection(true);
        _onTransition.Raise(SELECTION_ON, nullptr);
    };
    _onRewardADRequest.Raise(request);
}

void NukeController::CancelButton()
{
    // The timestamp stays as it is, so cancelling does not restart the cooldown, but aiming again
    // takes another advert request.
    SetNukeSelection(false);
    if (_camera) _camera->ResetCamera();
    _onTransition.Raise(SELECTION_OFF, nullptr);
}

void NukeController::RegionSelected(Country* country, Region* region)
{
    // Ordinary taps on the globe raise the same event, and they must not set a target.
    if (!NukeSelection()) return;
    _currentCountry = country;
    _currentRegion = region;
}

void NukeController::RegionDeselected()
{
    if (!NukeSelection()) return;
    _currentCountry = nullptr;
    _currentRegion = nullptr;
}

void NukeController::Nuke()
{
    // Local copies, because the fields can be cleared by a deselection while the strike is still
    // under way.
    Country* country = _currentCountry;
    Region* region = _currentRegion;
    if (!country || !region) return;
    // A refused target returns before anything changes and leaves aiming on, so the player can
    // pick another region.
    if (country == playerCountryHandler->PlayerCountry() ||
        Countries::CountryExceptor::IsBlacklisted(*country))
        return;
    if (_nukeAttention) _nukeAttention->SetActive(false);

    // Raised before the levels drop and the region changes hands, while the region still has its
    // old state and owner.
    EventSystem::EventManager::RaiseEvent(EventSystem::EventData(
        this, EventSystem::EventType::Nuke, {{"nukedCountry", country}, {"nukedRegion", region}}));
    for (auto& army : region->Armies())
        if (army) army->SetLevel(0);
    for (auto& building : region->Buildings())
        if (building) building->SetLevel(0);
    region->SetExplored(true);
    SetTimestamp(SaveLoad::UtcNow());
    Country* neutral = countryHandler->GetCountry(Countries::CountryExceptor::GetUndefinedCountry());
    // The local country still points to the former owner after the switch, and that is the country
    // OnNukeApproved reports.
    countryHandler->SwitchRegion(country, region, neutral, true);
    OnNukeApproved.Raise(country, region);
    // Deselect comes before aiming ends because RegionDeselected ignores events outside aiming,
    // and the old target would stay recorded.
    countryHandler->Deselect();
    SetNukeSelection(false);
    if (_camera) _camera->ResetCamera();
}
} // namespace Tavrin::Gameplay::Controllers
