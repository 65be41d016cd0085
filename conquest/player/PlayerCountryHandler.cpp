/*
 * Decides which country the player plays and keeps that choice. Initialization either restores the
 * saved country and moves on with the load transition, or enters a choice mode in which region
 * picks name a candidate until ApprovePlayerCountry makes it final. Both ways pass through
 * SetupPlayerCountry, which subscribes the country to its parts before it announces it. The choice
 * mode sets the planet's selection, borders, zoom and camera for whole countries, and leaving it
 * sets them for single regions. After a load, a guard also makes sure that a capital with nothing
 * built can afford a first building.
 */
#include "conquest/player/PlayerCountryHandler.h"

#include "conquest/currency/Wallet.h"
#include "conquest/player/PlanetPart.h"
#include "conquest/player/PlayerSaveSubject.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraComponents.h"
#include "framework/save/SaveLoad.h"
#include "framework/utils/ObjectCoroutine.h"
#include "world/borders/BorderMaterialController.h"
#include "world/borders/CountryBorderPainter.h"
#include "world/focus/CountryView.h"
#include "world/focus/PlanetCameraController.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/Country.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <limits>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(PlayerCountryHandler, "Tavrin.Gameplay.Controllers.PlayerCountryHandler")

int PlayerCountryHandler::PLAYER_START_REGIONS = 0;

namespace
{
constexpr int EXPLORED_VIEW = int(Planet::GlobkinActiveCondition::EXPLORED_VIEW);
using SaveStore = Tavrin::Gameplay::SaveLoad::SaveLoad;
using Tavrin::Gameplay::Currency::ResourceType;
using Tavrin::Gameplay::Currency::Wallet;
} // namespace

// Counts from 1 at the starting size: with 3 start regions, a country of 3 gives 1 and one of 5
// gives 3. Below the starting size it falls to 0 and under, and a null country counts as one
// without regions, so callers must be ready for values below 1.
float PlayerCountryHandler::BalanceArgument(const Country* playerCountry)
{
    const int regions = playerCountry ? int(playerCountry->Regions().size()) : 0;
    return float(regions - PLAYER_START_REGIONS + 1);
}

void PlayerCountryHandler::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_capitalBuildings", _capitalBuildings);
    r.Field("_cameraAngleOffset", _cameraAngleOffset);
    r.Field("_zoom", _zoom);
}

void PlayerCountryHandler::Initialize(EntitySystem* entitySystem)
{
    SaveStore* store = SaveStore::Instance();
    // The count is static and outlives this component, so it is cleared first; otherwise a game
    // without a saved record would go on with the count of the last one.
    PLAYER_START_REGIONS = 0;
    if (store)
        if (auto saved = store->Load(START_REGIONS_KEY, store->DefaultSlot(), true))
            PLAYER_START_REGIONS = saved->TryGet<int>().value_or(0);

    SystemHandler* systems = entitySystem->Systems();
    _planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    if (!_planet) throw std::runtime_error("PlayerCountryHandler: the scene has no planet");
    _countryHandler = _planet->GetEntityComponent<Planet::CountryHandler>();
    CameraSystem::CameraController* rig = Planet::CameraRig::Find(_planet);
    _cameraAnimation = Planet::CameraRig::Animation(rig);
    _cameraParameters = nullptr;
    if (rig) rig->TryGetEntityComponent(_cameraParameters);

    std::string savedKey;
    PlayerSaveSubject* subject = nullptr;
    if (entitySystem->TryGetEntityComponent(subject, true)) savedKey = subject->SavedCountryKey();
    if (!savedKey.empty())
    {
        // A country that has lost all its regions is not restored. It ends in the warning and a
        // new choice, just like an unknown key.
        for (auto& country : _planet->Countries)
            if (country->Key() == savedKey && !country->Regions().empty())
            {
                _playerCountry = country.get();
                break;
            }
        if (!_playerCountry)
            engine::Log::Warning("The saved player country " + savedKey +
                                 " is not on the planet; choosing a country again");
    }
    if (_playerCountry)
    {
        // Raises the selection event during initialization. A component initialized later misses
        // it and has to read PlayerCountry() itself.
        SetupPlayerCountry();
        // The wallet object stands after the systems in the scene and loads its record when it wakes:
        // a grant made now would be wiped. The guard runs in the first frame instead.
        if (!_guard) _guard = engine::Ref(ObjectCoroutine::CreateFor(entitySystem->Owner().Transform()));
        _guard->StartNew(GuardNextFrame(), true);
        Transition(LOAD);
        return;
    }
    EnterChoice();
}

// Each planet part is optional and is skipped when the scene lacks it. LeaveChoice undoes these
// settings one by one, so a setting added here needs its counterpart there.
void PlayerCountryHandler::EnterChoice()
{
    _choosing = true;
    _regionSelected = _countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float angle)
                                                                  { PlanetRegionSelected(c, r, angle); });
    if (auto* fill = PlanetPart<Planet::BorderMaterialController>(_planet))
    {
        fill->SetSelectionType(Planet::CountrySelectionType::COUNTRY);
        fill->SetTargetZoomMultiplier(5);
    }
    if (auto* focus = PlanetPart<Planet::PlanetCameraController>(_planet))
        focus->SetSelectionType(Planet::CountrySelectionType::COUNTRY);
    if (auto* painter = PlanetPart<Planet::CountryBorderPainter>(_planet))
        painter->SetPaintType(Planet::CountrySelectionType::COUNTRY);
    // Starts with none of these globkins shown; PlanetRegionSelected then shows the one of the
    // picked country.
    if (auto* globkins = PlanetPart<Planet::GlobkinHandler>(_planet))
        globkins->SetActiveGlobkins(EXPLORED_VIEW, false);
    if (_cameraParameters)
        _cameraParameters->SetCameraType(CameraSystem::CameraParameterType::COUNTRY_SELECT);
    if (_cameraAnimation) _cameraAnimation->SetOffset(_cameraAngleOffset);
    if (auto* view = PlanetPart<Planet::CountryView>(_planet)) view->SetEnabled(false);
}

void PlayerCountryHandler::LeaveChoice()
{
    _choosing = false;
    // From here on a tap on a region no longer changes the candidate.
    _regionSelected.Disconnect();
    if (auto* globkins = PlanetPart<Planet::GlobkinHandler>(_planet))
        globkins->SetActiveGlobkins(EXPLORED_VIEW, false);
    if (auto* painter = PlanetPart<Planet::CountryBorderPainter>(_planet))
        painter->SetPaintType(Planet::CountrySelectionType::ONLY_REGION);
    if (auto* focus = PlanetPart<Planet::PlanetCameraController>(_planet))
        focus->SetSelectionType(Planet::CountrySelectionType::ONLY_REGION);
    if (auto* fill = PlanetPart<Planet::BorderMaterialController>(_planet))
    {
        fill->SetSelectionType(Planet::CountrySelectionType::ONLY_REGION);
        fill->SetTargetZoomMultiplier(1);
    }
    if (_cameraParameters) _cameraParameters->SetCameraType(CameraSystem::CameraParameterType::CLASSIC);
    if (_cameraAnimation) _cameraAnimation->ResetOffset();
    if (auto* view = PlanetPart<Planet::CountryView>(_planet)) view->SetEnabled(true);
}

// Only passes the key to the planet's country handler; the candidate itself is set in
// PlanetRegionSelected.
void PlayerCountryHandler::SelectCountryByKey(const std::string& key)
{
    if (_choosing) _countryHandler->SelectCountryAndRegion(key, "");
}

void PlayerCountryHandler::PlanetRegionSelected(Country* country, Region* /*region*/, float /*angle*/)
{
    // A blacklisted country can't become the candidate, and an earlier pick stays as it was.
    if (!_choosing || !country || Countries::CountryExceptor::IsBlacklisted(*country)) return;
    if (auto* globkins = PlanetPart<Planet::GlobkinHandler>(_planet))
    {
        // All are hidden before one is shown, so the globkin of the previous pick doesn't stay
        // visible.
        globkins->SetActiveGlobkins(EXPLORED_VIEW, false);
        globkins->SetActiveGlobkin(country->Key(), EXPLORED_VIEW, true);
    }
    _currentCountry = country;
    OnCountrySelected.Raise(country);
    // Zooms in two steps: first to 1, then on to _zoom from the callback, which tests the camera
    // again for itself.
    if (_cameraAnimation)
        _cameraAnimation->Zoom(
            1,
            [this]
            {
                if (_cameraAnimation) _cameraAnimation->Zoom(_zoom);
            },
            10);
}

void PlayerCountryHandler::ApprovePlayerCountry()
{
    // Once in the game's life: a second press, or one before any pick, changes nothing.
    if (_playerCountry || !_currentCountry || !_choosing) return;
    LeaveChoice();
    _playerCountry = _currentCountry;

    // The chosen country begins explored, with its armies and buildings at level 0, whatever
    // levels they had on the planet.
    for (auto& region : _playerCountry->Regions())
    {
        region->SetExplored(true);
        for (auto& army : region->Armies())
            army->SetLevel(0);
        for (auto& building : region->Buildings())
            building->SetLevel(0);
    }
    // Done before SetupPlayerCountry, so listeners to the selection find the capital's buildings
    // already in their final kinds.
    if (auto capital = _playerCountry->Capital()) PrepareCapital(*capital);

    SetupPlayerCountry();
    // Has to follow SetupPlayerCountry, where the country subscribes to its regions; raised
    // earlier, these changes would not reach it.
    for (auto& region : _playerCountry->Regions())
        region->TriggerChangeEvent();
    if (auto capital = _playerCountry->Capital())
        if (_cameraAnimation) _cameraAnimation->ShowPoint(capital->MiddlePosition(), -1);

    // Set before the approval event, so that its listeners get 1 from BalanceArgument for the
    // untouched country.
    PLAYER_START_REGIONS = int(_playerCountry->Regions().size());
    if (SaveStore* store = SaveStore::Instance())
        store->Save(START_REGIONS_KEY, engine::Value(PLAYER_START_REGIONS), store->DefaultSlot());

    OnPlayerCountryApproved.Raise(_playerCountry);
    Transition(FIRST_APPROVE);
}

// Makes sure the capital has a building of the first listed kind where it can, by renaming one it
// already has, and fills up a capital with few buildings. Without a first kind in the list it
// leaves the capital alone.
void PlayerCountryHandler::PrepareCapital(Region& capital)
{
    if (_capitalBuildings.empty() || !_capitalBuildings.front()) return;
    const std::string& first = _capitalBuildings.front()->Key();
    const auto& buildings = capital.Buildings();
    auto hasKey = [&](const std::string& key)
    { return std::any_of(buildings.begin(), buildings.end(), [&](auto& b) { return b->Key() == key; }); };
    if (!hasKey(first))
    {
        // The capital's building of the cheapest listed kind becomes the first kind.
        Countries::IBuilding* cheapest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (auto& kind : _capitalBuildings)
        {
            if (!kind) continue;
            const float price = kind->GetPrice(1);
            // Written as a negation so that a NaN price is skipped too. On equal prices the kind
            // listed earlier wins.
            if (!(price < best)) continue;
            for (auto& b : buildings)
                if (b->Key() == kind->Key())
                {
                    // The best price changes only when the capital has such a building, so an
                    // absent cheap kind doesn't block a dearer one that is present. With kinds A
                    // at 100, B at 40 and C at 60, and a capital holding C alone, B is passed over
                    // and C becomes A.
                    cheapest = b.get();
                    best = price;
                    break;
                }
        }
        if (cheapest) cheapest->UpdateKey(first);
    }
    // Tested even when nothing was renamed. A capital with two buildings or fewer gets each listed
    // kind it lacks, while one with three or more gets none.
    if (buildings.size() <= 2)
        for (auto& kind : _capitalBuildings)
            if (kind && !hasKey(kind->Key())) capital.AddBuildingType(kind->Key());
}

// Looks only at listed kinds the capital really has. Infinity means there are none, and
// CapitalGuard tests for exactly that value.
float PlayerCountryHandler::CheapestLevelOnePrice(const Region& capital) const
{
    float best = std::numeric_limits<float>::infinity();
    for (auto& kind : _capitalBuildings)
        if (kind)
            for (auto& b : capital.Buildings())
                if (b->Key() == kind->Key()) best = std::min(best, kind->GetPrice(1));
    return best;
}

engine::Routine PlayerCountryHandler::GuardNextFrame()
{
    co_await engine::NextFrame();
    // The country is tested again because a frame has passed since the routine was started.
    if (_playerCountry) CapitalGuard();
}

// Keeps a loaded game playable when nothing in the capital is built: the wallet must then cover
// the cheapest first level. One building above level 0 is enough to end the check.
void PlayerCountryHandler::CapitalGuard()
{
    auto capital = _playerCountry->Capital();
    if (!capital) return;
    for (auto& b : capital->Buildings())
        if (b->Level() > 0) return;
    const float price = CheapestLevelOnePrice(*capital);
    if (price == std::numeric_limits<float>::infinity()) return;
    Wallet* wallet = Wallet::Instance();
    if (!wallet) return;
    const Base::BigNumber amount(price);
    // Adds the whole price, not the missing part: at a price of 50 a wallet holding 20 ends with
    // 70, and one that can already pay gets nothing.
    if (!wallet->IsEnough(ResourceType::Soft, amount)) wallet->Add(ResourceType::Soft, amount);
}

void PlayerCountryHandler::SetupPlayerCountry()
{
    // Subscribing comes before the event, so changes that a listener makes to regions or units are
    // already heard. An ICountry that is not a Country has no such step and is passed over.
    if (auto* country = dynamic_cast<Countries::Country*>(_playerCountry)) country->SubscribeToRegions();
    for (auto& region : _playerCountry->Regions())
        region->SubscribeToUnits();
    OnPlayerCountrySelected.Raise(_playerCountry);
}

// Moves the game on by key alone; the null tells the receiver that no state data comes with it.
void PlayerCountryHandler::Transition(const char* key)
{
    _onTransition.Raise(std::string(key), static_cast<const ::Tavrin::GameStates::StateData*>(nullptr));
}
} // namespace Tavrin::Gameplay::Controllers
