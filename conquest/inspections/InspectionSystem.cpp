/*
 * Runs the exploration of regions, from selection to landing. Selecting an unexplored region
 * prices it and asks for a dialog; Inspect then takes the payment or requests an advert, and
 * InspectSelectedRegion either starts a countdown or completes at once, depending on the game
 * state. Both ways end in Complete, which explores the region and announces it. Flights under way
 * are kept in _inspections, while their countdowns belong to whoever answers the time action
 * request and carry the same data, so that Load can rebuild the list from them.
 */
#include "conquest/inspections/InspectionSystem.h"

#include "conquest/currency/Wallet.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/economy/BalanceMaster.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/states/GameStateHandler.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/GameplayContracts.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(InspectionSystem, "Tavrin.Gameplay.Controllers.InspectionSystem")

namespace
{
// A whole coordinate may be stored as an integer, so both forms are accepted. The caller has
// already checked that the value is a number.
float Number(const engine::Value& v)
{
    return v.IsInt() ? float(v.AsInt()) : float(v.AsFloat());
}
} // namespace

void InspectionSettings::BindFields(engine::FieldReader& r)
{
    r.Field("_distanceMultiplier", _distanceMultiplier);
    r.Field("_inspectedMultiplier", _inspectedMultiplier);
    r.Field("_startCost", _startCost);
}

// The keys written here must match those FromValue reads, or stored countdowns lose their region.
engine::Value InspectionSystem::Inspection::ToValue() const
{
    engine::Value::Map m;
    m["CountryKey"] = CountryKey;
    m["RegionKey"] = RegionKey;
    m["Target"] = engine::Value(engine::Value::List{Target.x, Target.y, Target.z});
    return engine::Value(std::move(m));
}

// Both keys are required and give nullopt when absent or not strings. The target is optional: if
// it is missing or is not three numbers it stays at the origin, which affects only where the
// camera looks, not what gets explored.
std::optional<InspectionSystem::Inspection> InspectionSystem::Inspection::FromValue(const engine::Value& v)
{
    if (!v.IsMap()) return std::nullopt;
    const engine::Value* country = v.Find("CountryKey");
    const engine::Value* region = v.Find("RegionKey");
    if (!country || !country->IsString() || !region || !region->IsString()) return std::nullopt;
    Inspection out{country->AsString(), region->AsString(), glm::vec3(0.f)};
    if (const engine::Value* target = v.Find("Target"); target && target->IsList())
    {
        const auto& xyz = target->AsList();
        if (xyz.size() == 3 && std::all_of(xyz.begin(), xyz.end(), [](auto& x) { return x.IsNumber(); }))
            out.Target = glm::vec3(Number(xyz[0]), Number(xyz[1]), Number(xyz[2]));
    }
    return out;
}

void InspectionSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_timeActionState", _timeActionState);
    r.Field("_inspectionSpeed", _inspectionSpeed);
    r.Field("_inspectionSprite", _inspectionSprite);
    r.Field("_inspectionText", _inspectionText);
    r.Field("_inspectionProcessText", _inspectionProcessText);
    r.Field("_inspectionSettings", _inspectionSettings);
}

void InspectionSystem::Initialize(EntitySystem* entitySystem)
{
    // The list is not made anew here: the countdowns may have been loaded into it already.
    _connections.Clear();
    // Pointers into an earlier scene must not survive into this one.
    _selectedRegion = nullptr;
    _selectedCountry = nullptr;
    _pivotPoint = nullptr;
    SystemHandler* systems = entitySystem->Systems();
    _planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    if (entitySystem->TryGetEntityComponent(_playerCountryHandler, true))
    {
        _playerCountry = _playerCountryHandler->PlayerCountry();
        _connections += _playerCountryHandler->OnPlayerCountrySelected.Subscribe([this](Country* c)
                                                                                 { _playerCountry = c; });
    }
    _countryHandler = nullptr;
    _globkinHandler = nullptr;
    if (_planet && _planet->TryGetEntityComponent(_countryHandler))
    {
        _connections += _countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float dist)
                                                                    { RegionSelected(c, r, dist); });
        _connections += _countryHandler->OnRegionDeselected.Subscribe([this](Country* c, Region* r)
                                                                      { RegionDeselected(c, r); });
    }
    if (_planet) _planet->TryGetEntityComponent(_globkinHandler);
    entitySystem->TryGetEntityComponent(_gameStateHandler, true);
    _cameraAnimation = _planet ? Planet::CameraRig::Animation(Planet::CameraRig::Find(_planet)) : nullptr;

    // Counted afresh from the regions themselves, since this number raises the price of the next
    // inspection.
    _inspectedRegions = 0;
    if (_countryHandler)
        for (Country* c : _countryHandler->Countries())
            for (auto& r : c->Regions())
                if (r && r->Explored()) ++_inspectedRegions;
}

InspectionSystem::Country* InspectionSystem::PlayerCountry() const
{
    // The handler's current answer comes first; the country remembered from its event is only the
    // fallback.
    if (_playerCountryHandler && _playerCountryHandler->PlayerCountry())
        return _playerCountryHandler->PlayerCountry();
    return _playerCountry;
}

bool InspectionSystem::IsInspecting(const std::string& regionKey) const
{
    // Only the region's key is compared, so region keys have to be unique across countries.
    return std::any_of(_inspections.begin(), _inspections.end(),
                       [&](const Inspection& i) { return i.RegionKey == regionKey; });
}

void InspectionSystem::RegionSelected(Country* country, Region* region, float dist)
{
    // A tap while a nuke is being aimed belongs to the nuke, so it opens no inspection dialog.
    if (!PlayerCountry() || !country || !region || region->Explored() || NukeSelection::IsSelecting()) return;
    // A region already on its way cannot be bought again: the player gets a message and the
    // selection is dropped.
    if (IsInspecting(region->Key()))
    {
        OnInformationRequest.Raise(_inspectionText, _inspectionProcessText, _inspectionSprite);
        if (_countryHandler) _countryHandler->Deselect();
        return;
    }
    _selectedCountry = country;
    _selectedRegion = region;
    _pivotPoint = nullptr;
    if (_globkinHandler)
    {
        try
        {
            _pivotPoint = _globkinHandler->GetRegionGlobkinTransform(region->Key());
        }
        catch (const std::out_of_range&)
        {
            // A region without its small globkin: the dialog has nothing to follow.
        }
    }
    // Stored, so that Inspect charges the same price the dialog was given.
    _currentCost = CalculateCost(dist);
    OnRegionToInspectSelected.Raise(_pivotPoint, Base::BigNumber(_currentCost));
}

void InspectionSystem::RegionDeselected(Country*, Region*)
{
    if (PlayerCountry()) OnRegionToInspectDeselected.Raise();
}

float InspectionSystem::CalculateCost(float dist) const
{
    const InspectionSettings& s = _inspectionSettings;
    // The distance counts as a share of 360. With a start cost of 100, a distance of 90 at
    // multiplier 200 and 10 inspected regions at 4 each, the base is 100 + 50 + 40 = 190; a law
    // value of 2 makes it 380.
    const float base = s.StartCost() + dist / 360.f * s.DistanceMultiplier() +
                       s.InspectedMultiplier() * float(_inspectedRegions);
    return base *
           Base::BalanceMaster::GetValue("costmult", PlayerCountryHandler::BalanceArgument(PlayerCountry()));
}

void InspectionSystem::Inspect(bool byAD)
{
    if (!_selectedRegion || !_selectedCountry) return;
    if (byAD)
    {
        // With nobody to show an advert the call does nothing, and the wallet is not touched.
        if (!_onRewardADRequest.HasListeners()) return;
        auto request = std::make_shared<SDK::AdRequest>(AD_PLACEMENT);
        // The reward names its region: the selection may have moved on by the time the advert ends.
        const std::string countryKey = _selectedCountry->Key();
        const std::string regionKey = _selectedRegion->Key();
        request->OnReward = [this, countryKey, regionKey]
        {
            // Served once per request; a region explored or under way since is not paid for twice.
            Country* owner = CountryOf(countryKey);
            auto region = owner ? owner->GetRegion(regionKey) : nullptr;
            // The region is looked up again by key, so one that is gone by now is dropped here as
            // well.
            if (!region || region->Explored() || IsInspecting(regionKey)) return;
            _selectedCountry = owner;
            _selectedRegion = region.get();
            InspectSelectedRegion();
        };
        _onRewardADRequest.Raise(request);
        return;
    }
    auto* wallet = Currency::Wallet::Instance();
    // Spend has to succeed before anything starts; if it returns false, the selection stays and
    // nothing is launched.
    if (wallet && wallet->Spend(Currency::ResourceType::Soft, Base::BigNumber(_currentCost)))
        InspectSelectedRegion();
}

void InspectionSystem::InspectSelectedRegion()
{
    // Taken into locals, with the keys copied, before Deselect: its listeners may change the
    // selection, while the steps below still need this region.
    Country* country = _selectedCountry;
    Region* region = _selectedRegion;
    if (!country || !region) return;
    const std::string countryKey = country->Key();
    const std::string regionKey = region->Key();
    if (_countryHandler) _countryHandler->Deselect();
    // Counted at launch, not at landing, so the next region is already dearer while this one is in
    // flight.
    ++_inspectedRegions;
    float speed = _inspectionSpeed;
    // Only in the configured state does the inspection take time.
    const bool flies = _gameStateHandler && _gameStateHandler->CurrentState() == _timeActionState;
    if (flies)
    {
        Inspection inspection{countryKey, regionKey, region->MiddlePosition()};
        Country* player = PlayerCountry();
        auto capital = player ? player->Capital() : nullptr;
        // The flight is measured from the player's capital: an angle of 90 at speed 10 lasts 9.
        // Without a capital the angle, and so the duration, is 0.
        const float angle =
            capital ? Planet::CountryHandler::Angle(capital->MiddlePosition(), region->MiddlePosition())
                    : 0.f;
        // A speed of zero would never land: such a flight takes no time.
        const float duration = speed > 0 ? angle / speed : 0.f;
        if (_onTimeActionRequest.HasListeners())
            _onTimeActionRequest.Raise(std::make_shared<TimeAction>(
                TYPE, duration, [this](TimeAction& a) { RegionInspected(a); }, inspection.ToValue()));
        // Moved only now, after ToValue has copied its contents into the countdown's data.
        _inspections.push_back(std::move(inspection));
    }
    else
    {
        // Out of the flight state it lands at once, and ends like any landed flight.
        Complete(countryKey, regionKey);
        // Selected again only after Complete, so that the region is shown in its explored state
        // and RegionSelected does not offer it for sale.
        if (_countryHandler) _countryHandler->SelectCountryAndRegion(countryKey, regionKey);
        speed = 0;
    }
    // Listeners get the speed, not the duration, and 0 means that it has landed already. In that
    // case OnRegionInspected has been raised before this event.
    OnRegionInspectRequested.Raise(country, region, speed);
}

InspectionSystem::Country* InspectionSystem::CountryOf(const std::string& key) const
{
    if (!_countryHandler) return nullptr;
    const auto& countries = _countryHandler->Countries();
    // Null when the key matches no country, which callers must handle.
    auto it = std::find_if(countries.begin(), countries.end(), [&](Country* c) { return c->Key() == key; });
    return it == countries.end() ? nullptr : *it;
}

void InspectionSystem::Complete(const std::string& countryKey, const std::string& regionKey)
{
    Country* country = CountryOf(countryKey);
    if (!country)
    {
        // A saved flight to a country this planet does not have: it lands on nothing.
        engine::Log::Warning("An inspection of " + regionKey + " ended for an unknown country " + countryKey);
        return;
    }
    auto region = country->GetRegion(regionKey);
    if (!region) return;
    // Explored before the event, so listeners find the region in its new state. The handler needs
    // no check here, because CountryOf returns a country only when there is one.
    _countryHandler->Explore(regionKey, countryKey);
    OnRegionInspected.Raise(country, region.get());
}

void InspectionSystem::RegionInspected(TimeAction& action)
{
    // The region comes from the action's own data, not from captured pointers, so a countdown
    // restored from a save ends the same way as a fresh one.
    auto inspection = Inspection::FromValue(action.Data());
    if (!inspection)
    {
        engine::Log::Warning("An inspection countdown without its region ended; nothing was explored");
        return;
    }
    // Removed before Complete, so that listeners asking IsInspecting no longer see this flight.
    std::erase_if(_inspections, [&](const Inspection& i) { return i.RegionKey == inspection->RegionKey; });
    Complete(inspection->CountryKey, inspection->RegionKey);
}

void InspectionSystem::Load(TimeActions::TimeActionList& timeActions)
{
    // The handler hands over its whole list of this type: it replaces what was kept.
    _inspections.clear();
    for (auto& action : timeActions)
    {
        if (!action) continue;
        // A callback cannot be saved, so each restored countdown is given one again. This is done
        // even if its data is unreadable; such an action ends in the warning of RegionInspected
        // and is not listed.
        action->SetCallback([this](TimeAction& a) { RegionInspected(a); });
        if (auto inspection = Inspection::FromValue(action->Data()))
            _inspections.push_back(std::move(*inspection));
    }
}

void InspectionSystem::UpdateData(TimeActions::TimeActionList& actions)
{
    std::vector<UI::InpectionUIData> rows;
    rows.reserve(actions.size());
    // The rows follow the actions, not _inspections, because only an action knows its current
    // value. Null or unreadable ones are skipped, and an empty list is still raised.
    for (auto& action : actions)
        if (auto inspection = action ? Inspection::FromValue(action->Data()) : std::nullopt)
            rows.push_back({inspection->RegionKey, action->Value()});
    OnInspectionDataChanged.Raise(rows);
}

void InspectionSystem::InspectFromView(const std::string& key)
{
    // Only a flight under way has a target to show; for any other key the camera stays where it
    // is.
    for (const Inspection& i : _inspections)
        if (i.RegionKey == key)
        {
            if (_cameraAnimation) _cameraAnimation->ShowPoint(i.Target, -1);
            return;
        }
}

void InspectionSystem::SelectRandomWeakRegion()
{
    if (!_countryHandler) return;
    Region* region = _countryHandler->GetRandomWeakRegion();
    Country* owner = region ? _countryHandler->GetCountryByRegion(region) : nullptr;
    // Goes through the ordinary selection, not straight to Inspect, so the usual checks and
    // pricing apply. If no weak region is found, nothing is selected.
    if (owner) _countryHandler->SelectCountryAndRegion(owner->Key(), region->Key());
}
} // namespace Tavrin::Gameplay::Controllers
