/*
 * Switches building models on and off through the map that the buildings handler owns. A camera
 * state or a change of the enabled flag leads to a full pass in SetActive; a region notice takes a
 * short path over one region plus those in the switched list, as long as the last full pass left
 * the rest following the rule. The last camera state, the follow flag and the switched list are
 * the shared state that decides between the two.
 */
#include "world/buildings/BuildingsView.h"

#include "engine/Fields.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(BuildingsView, "Tavrin.Gameplay.Planet.BuildingsView")

void BuildingsView::BindFields(engine::FieldReader& r)
{
    r.Field("_enabled", _enabled);
    r.Field("_viewLodLevels", _viewLodLevels);
}

void BuildingsView::Init(PlanetSystem* planet)
{
    _connections.clear();
    _buildings = nullptr;
    _lastState = nullptr;
    _followRule = false;
    _switched.clear();
    _camera = CameraRig::Find(planet);
    if (auto* states = CameraRig::States(_camera))
        _connections.emplace_back(states->OnStateChanged.Subscribe(
            [this](const CameraSystem::CameraState* state) { CameraStateChanged(state); }));
    BuildingsHandler* handler = nullptr;
    if (planet->TryGetEntityComponent(handler)) _buildings = &handler->Buildings();
    CountryHandler* countries = nullptr;
    if (planet->TryGetEntityComponent(countries))
        _connections.emplace_back(countries->OnRegionStatusChanged.Subscribe(
            [this](Countries::ICountry* c, Countries::IRegion* r) { RegionChanged(c, r); }));
}

void BuildingsView::CameraStateChanged(const CameraSystem::CameraState* cameraState)
{
    // The first notice counts too: it is the rig's own start, and a started or loaded game must show its
    // buildings before the player zooms.
    _lastState = cameraState;
    SetActive(cameraState, _viewLodLevels);
}

void BuildingsView::SetActive(const CameraSystem::CameraState* cameraState,
                              const std::vector<LODLevel>& lodLevels)
{
    if (!cameraState || !_buildings) return;
    const bool shown = _enabled && LODLevel::Contains(lodLevels, cameraState);
    for (auto& [key, list] : *_buildings)
        for (auto& data : list)
            if (SphereObject* model = data.Object.Get())
                model->Owner().SetActive(shown && data.Building->Level() > 0);
    // The list is compared by address: a pass with a caller's own list, even an equal copy, or
    // with a state other than the last one leaves the flag false, so the next region notice asks
    // for a full pass.
    _followRule = cameraState == _lastState && &lodLevels == &_viewLodLevels;
    _switched.clear();
}

void BuildingsView::RegionChanged(Countries::ICountry* /*country*/, Countries::IRegion* region)
{
    if (!_followRule || !region)
    {
        SetActive(_lastState, _viewLodLevels);
        return;
    }
    RefreshRegionBuildings(region->Key());
    // Example: region A was switched directly and a notice names B: B is refreshed, then A, and
    // the list empties. A key listed twice is refreshed twice with the same result.
    for (const std::string& key : _switched)
        RefreshRegionBuildings(key);
    _switched.clear();
}

void BuildingsView::SetEnabled(bool enabled)
{
    _enabled = enabled;
    SetActive(_lastState, _viewLodLevels);
}

void BuildingsView::RefreshRegionBuildings(const std::string& regionKey)
{
    if (!_buildings) return;
    auto entry = _buildings->find(regionKey);
    if (entry == _buildings->end()) return;
    const bool shown = _enabled && _lastState && LODLevel::Contains(_viewLodLevels, _lastState);
    for (auto& data : entry->second)
        if (SphereObject* model = data.Object.Get())
            model->Owner().SetActive(shown && data.Building->Level() > 0);
}

void BuildingsView::SetActiveRegionBuidlings(const std::string& regionKey, bool active)
{
    if (!_buildings) return;
    auto entry = _buildings->find(regionKey);
    if (entry == _buildings->end()) return;
    // Recorded so that a later region notice on the short path refreshes this region too,
    // whichever region it names.
    _switched.push_back(regionKey);
    for (auto& data : entry->second)
        if (SphereObject* model = data.Object.Get()) model->Owner().SetActive(active);
}
} // namespace Tavrin::Gameplay::Planet
