/*
 * Styles and toggles the line renderers that the outline handler keeps in its two maps. Init takes
 * pointers to those maps and subscribes to camera and territory notices. Field-of-view and
 * territory notices only raise a flag, which Update consumes, so several notices between two
 * updates cost one pass over the lines. Zoom-state notices skip the flag and switch the lines'
 * objects at once.
 */
#include "world/borders/OutlineView.h"

#include "engine/render/LineRenderer.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(OutlineView, "Tavrin.Gameplay.Planet.OutlineView")

namespace
{
void SetWidths(OutlineHandler::LineMap* lines, float width)
{
    // The pointer stays null when the planet has no outline handler; both helpers then do nothing.
    if (!lines) return;
    for (auto& [key, ref] : *lines)
        if (auto* line = ref.Get()) line->WidthMultiplier = width;
}

void Show(OutlineHandler::LineMap* lines, bool shown)
{
    if (!lines) return;
    for (auto& [key, ref] : *lines)
        if (auto* line = ref.Get()) line->Owner().SetActive(shown);
}
} // namespace

void OutlineView::BindFields(engine::FieldReader& r)
{
    r.Field("_countryLODLevels", _countryLODLevels);
    r.Field("_regionLODLevels", _regionLODLevels);
    r.Field("_countryWidth", _countryWidth);
    r.Field("_regionWidth", _regionWidth);
    r.Field("_fovMultiplier", _fovMultiplier);
    r.Field("_scaleMultiplier", _scaleMultiplier);
}

void OutlineView::Init(PlanetSystem* planet)
{
    _outlineParent = engine::Ref<engine::GameObject>(planet->Owner().FindChild("Outlines"));
    _camera = CameraRig::Find(planet);
    OutlineHandler* handler = nullptr;
    if (planet->TryGetEntityComponent(handler))
    {
        _regionOutlines = &handler->RegionOutlines();
        _countryOutlines = &handler->CountryOutlines();
    }
    if (auto* states = CameraRig::States(_camera))
        _onStateChanged = states->OnStateChanged.Subscribe([this](const CameraSystem::CameraState* state)
                                                           { CameraStateChanged(state); });
    _restyle = true;
    // The |= keeps a restyle that is already pending: a plain assignment would drop it when a
    // later view notice finds the field of view unchanged.
    if (_camera)
        _onViewChanged = _camera->OnViewChanged.Subscribe(
            [this] { _restyle |= CameraRig::FieldOfView(_camera) != _styledFieldOfView; });
    // The handler draws a country's lines afresh when its territory changes, at their default width.
    CountryHandler* countries = nullptr;
    if (planet->TryGetEntityComponent(countries))
        _onTerritoryChanged =
            countries->OnRegionTerritoryChanged.Subscribe([this](auto*, auto*) { _restyle = true; });
}

void OutlineView::Update(float, PlanetSystem*)
{
    if (!_restyle) return;
    _restyle = false;
    const float f = CameraRig::FieldOfView(_camera);
    _styledFieldOfView = f;
    SetWidths(_regionOutlines, _regionWidth * f * _fovMultiplier);
    SetWidths(_countryOutlines, _countryWidth * f * _fovMultiplier);
    if (auto* parent = _outlineParent.Get())
        parent->Transform().SetLocalScale(glm::vec3(f * _scaleMultiplier + 1.00015f));
}

void OutlineView::CameraStateChanged(const CameraSystem::CameraState* cameraState)
{
    Show(_regionOutlines, LODLevel::Contains(_regionLODLevels, cameraState));
    Show(_countryOutlines, LODLevel::Contains(_countryLODLevels, cameraState));
}
} // namespace Tavrin::Gameplay::Planet
