/*
 * Remembers the last selected explored region and shows its name in a panel or a floating bubble,
 * depending on the camera state. Selection events from the country handler fill the remembered
 * country and region, state changes switch between the two displays, and Update places the bubble
 * over the region's small globkin. Forgetting the pair, by deselecting or by closing the bubble,
 * stops both the bubble updates and the panel refreshes. Init has to run first, since it resolves
 * the UI elements, handlers and camera used everywhere else.
 */
#include "world/focus/CountryView.h"

#include "engine/Fields.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/ui/UIService.h"
#include "world/focus/PlanetCameraController.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/GameplayContracts.h"
#include "world/model/PlayerCountryContract.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(CountryView, "Tavrin.Gameplay.Planet.CountryView")

void CountryView::BindFields(engine::FieldReader& r)
{
    r.Field("_enabled", _enabled);
    r.Field("_capitalSymbol", _capitalSymbol);
    r.Field("_viewZoom", _viewZoom);
    r.Field("_activeCountryViewLOD", _activeCountryViewLOD);
}

void CountryView::Init(PlanetSystem* planet)
{
    _planet = planet;
    _connections.Clear();
    SystemHandler* systems = planet->Systems();
    if (auto* ui = systems ? systems->GetSystemOfType<UI::UIService>() : nullptr)
    {
        _countryPopUP = ui->GetElementByType<UI::LastCountryPopUPBase>();
        _countryPanel = ui->GetElementByType<UI::CountryPanelBase>();
    }
    // The player's host comes after the planet in the registry and has not registered its components
    // by base class yet: search the lists.
    if (systems)
    {
        auto players =
            SystemHandlerExtension::GetEntitiesOfType<Controllers::PlayerCountryHandlerBase>(*systems);
        if (!players.empty())
            _connections += players.front()->OnPlayerCountrySelected.Subscribe([this](Country* c)
                                                                               { _playerCountry = c; });
    }
    if (planet->TryGetEntityComponent(_countryHandler))
    {
        _connections += _countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float angle)
                                                                    { RegionSelected(c, r, angle); });
        _connections += _countryHandler->OnRegionDeselected.Subscribe([this](Country* c, Region* r)
                                                                      { RegionDeselected(c, r); });
        // Subscribed only when there is a country handler, because ShowLastCountry selects the
        // region again through it.
        if (auto* popUp = PopUp()) _connections += popUp->OnClicked.Subscribe([this] { ShowLastCountry(); });
    }
    _camera = CameraRig::Find(planet);
    if (auto* states = CameraRig::States(_camera))
        _connections += states->OnStateChanged.Subscribe([this](const CameraSystem::CameraState* state)
                                                         { StateChanged(state); });
    _cameraAnimation = CameraRig::Animation(_camera);
    if (auto* popUp = PopUp())
        _connections += popUp->OnClosed.Subscribe(
            [this]
            {
                // Closing the bubble forgets the region without deselecting it in the country
                // handler. The bubble has to be hidden here as well, because Update returns early
                // once the pair is null and would leave it as it was.
                Forget();
                if (auto* p = PopUp()) p->SetVisible(false);
            });
    planet->TryGetEntityComponent(_chunkSystem);
    // The bubble counts as allowed until the next state change decides.
    _popUPActive = true;
}

void CountryView::RegionSelected(Country* country, Region* region, float)
{
    // A rejected selection leaves the previously remembered region and its bubble untouched: this
    // covers a running nuke selection, a missing argument and an unexplored region.
    if (!_enabled || Controllers::NukeSelection::IsSelecting() || !country || !region || !region->Explored())
        return;
    ShowPanel(country, region);
    _lastCountry = country;
    _lastRegion = region;
    // Cleared before the lookup, so that a region without a small globkin does not keep the pivot
    // of the previous one. With a null pivot PivotVisible is false and the bubble stays hidden.
    _pivotPoint.Reset(nullptr);
    GlobkinHandler* globkins = nullptr;
    if (_planet->TryGetEntityComponent(globkins))
    {
        const auto& small = globkins->SmallGlobkins();
        if (auto it = small.find(region->Key()); it != small.end()) _pivotPoint = it->second;
    }
    if (auto* popUp = PopUp()) popUp->SetName(country->Name());
}

void CountryView::RegionDeselected(Country*, Region*)
{
    if (!_enabled) return;
    if (auto* panel = Panel()) panel->SetVisible(false);
    Forget();
    if (auto* popUp = PopUp()) popUp->SetVisible(false);
}

// Null pointers here are the signal that Update, StateChanged and ShowLastCountry test before
// doing anything with the remembered region.
void CountryView::Forget()
{
    _lastCountry = nullptr;
    _lastRegion = nullptr;
    _pivotPoint.Reset(nullptr);
}

void CountryView::ShowPanel(Country* country, Region* region)
{
    UI::CountryPanelBase* panel = Panel();
    if (!panel) return;
    std::string title = region->Name().empty() ? country->Name() : region->Name();
    // The player's own capital gets the symbol and a space in front: symbol "*" and name "Arda"
    // give "* Arda". The match is by object identity, not by key, and a region without a name has
    // already taken its country's name.
    if (_playerCountry && _playerCountry->Capital().get() == region) title = _capitalSymbol + " " + title;
    panel->SetCountryInfo(title, country->Name());
    // While no camera state has been seen, the panel is filled but kept hidden. StateChanged calls
    // this method again for the remembered region, which shows the panel once the camera enters
    // the configured state.
    panel->SetVisible(_lastState && CameraRig::StateName(_lastState) == _activeCountryViewLOD.CameraState);
}

void CountryView::StateChanged(const CameraSystem::CameraState* cameraState)
{
    // The two displays exclude each other: in the configured state this flag is false and the
    // panel may show, in another state the flag is true and ShowPanel hides the panel.
    _popUPActive = CameraRig::StateName(cameraState) != _activeCountryViewLOD.CameraState;
    _lastState = cameraState;
    if (_lastCountry && _lastRegion) ShowPanel(_lastCountry, _lastRegion);
}

// Needs the pivot, its child object and the chunk system. If one of them is missing the answer is
// false, which hides the bubble instead of leaving it over an empty spot.
bool CountryView::PivotVisible() const
{
    SphereObject* pivot = _pivotPoint.Get();
    engine::GameObject* child = pivot ? pivot->ChildObject.Get() : nullptr;
    return child && _chunkSystem && _chunkSystem->HoldsActive(child);
}

void CountryView::Update(float, PlanetSystem*)
{
    if (!_lastCountry || !_lastRegion) return;
    UI::LastCountryPopUPBase* popUp = PopUp();
    if (!popUp) return;
    // A true result also proves that _pivotPoint is not null, which the dereference further down
    // relies on.
    const bool visible = _popUPActive && PivotVisible();
    popUp->SetVisible(visible);
    if (!visible) return;
    if (auto* lens = _camera ? _camera->CameraOrNull() : nullptr)
    {
        const glm::vec3 screen = lens->WorldToScreenPoint(_pivotPoint->Transform().Position());
        popUp->SetScreenPosition({screen.x, screen.y});
    }
}

void CountryView::ShowLastCountry()
{
    if (!_lastCountry || !_lastRegion || !_countryHandler) return;
    // Deselecting forgets them.
    const std::string countryKey = _lastCountry->Key();
    const std::string regionKey = _lastRegion->Key();
    // PlanetCameraController reads this flag in its OnRegionSelected handler and clears it there,
    // so it has to be set before the region is selected again.
    PlanetCameraController::SkipOffset();
    _countryHandler->Deselect();
    _countryHandler->SelectCountryAndRegion(countryKey, regionKey);
    // Asked for after the selection, because PlanetRegionSelected starts a camera move of its own
    // through ShowPoint.
    if (_cameraAnimation) _cameraAnimation->Zoom(_viewZoom);
}
} // namespace Tavrin::Gameplay::Planet
