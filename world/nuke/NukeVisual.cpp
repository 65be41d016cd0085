/*
 * Takes the nuke from aiming to the end of its cutscene. Selection events record the last country
 * and region, a pointer release aims at the region under a fixed screen point, and a countdown in
 * Update refocuses when that point gives no new region. An approved strike ends aiming and starts
 * the cutscene; its callback or the check in Update then leads to CutsceneFinished, which brings
 * back the normal state. Init has to run first, because it finds the components and connects the
 * events.
 */
#include "world/nuke/NukeVisual.h"

#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/camera/CameraViewComponent.h"
#include "framework/cutscenes/CutsceneSystem.h"
#include "framework/runtime/SystemHandler.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/focus/PlanetCameraController.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/globkins/GlobkinView.h"
#include "world/model/ComputerBattlesSwitch.h"
#include "world/model/GameplayContracts.h"
#include "world/model/NukeControllerBase.h"
#include "world/model/PlayerCountryContract.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(NukeVisual, "Tavrin.Gameplay.Planet.NukeVisual")

using Controllers::NukeSelection;

void NukeVisual::BindFields(engine::FieldReader& r)
{
    r.Field("NO_REGION_SELECTED", NO_REGION_SELECTED);
    r.Field("PLAYER_COUNTRY", PLAYER_COUNTRY);
    r.Field("_nukeCutscene", _nukeCutscene);
    r.Field("_orthoButtons", _orthoButtons);
    r.Field("_nukeCaseObject", _nukeCaseObject);
    r.Field("_nukeCaseAnimator", _nukeCaseAnimator);
    r.Field("_countryText", _countryText);
    r.Field("_offset", _offset);
    r.Field("_targetZoom", _targetZoom);
}

void NukeVisual::Init(PlanetSystem* planet)
{
    // Drops the connections of an earlier Init, so that a second run does not handle each event
    // twice.
    _connections.Clear();
    _planet = planet;
    _nukeMode = false;
    _inCutscene = false;
    _isTweak = false;
    _lastSelectedCountry = nullptr;
    _lastSelectedRegion = nullptr;
    if (SystemHandler* systems = planet->Systems())
    {
        // Both entities are optional, and only the first of each type is used. While no player
        // country is known, the label shows the selected country by its name.
        auto players =
            SystemHandlerExtension::GetEntitiesOfType<Controllers::PlayerCountryHandlerBase>(*systems);
        if (!players.empty())
            _connections += players.front()->OnPlayerCountrySelected.Subscribe([this](Country* c)
                                                                               { _playerCountry = c; });
        auto nukes = SystemHandlerExtension::GetEntitiesOfType<Controllers::NukeControllerBase>(*systems);
        if (!nukes.empty())
            _connections += nukes.front()->OnNukeApproved.Subscribe([this](Country* c, Region* r)
                                                                    { NukeApproved(c, r); });
    }
    // The country handler is required, unlike the globkin view below, which may be absent.
    _countryHandler = planet->GetEntityComponent<CountryHandler>();
    _connections += _countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float)
                                                                { RegionSelected(c, r); });
    _connections +=
        _countryHandler->OnRegionDeselected.Subscribe([this](Country*, Region*) { RegionDeselected(); });
    _globkinView = nullptr;
    planet->TryGetEntityComponent(_globkinView);
    if (InputSystem* input = InputSystem::Instance())
    {
        _connections += input->OnPointerDown.Subscribe([this] { PointerDown(); });
        _connections += input->OnPointerUp.Subscribe([this](InputType type) { PointerUp(type); });
    }
    _selectionChanged =
        NukeSelection::OnNukeSelectionChanged().Subscribe([this](bool on) { NukeSelectionChanged(on); });
}

void NukeVisual::Disable(PlanetSystem*)
{
    _selectionChanged.Disconnect();
}

Cutscenes::CutsceneSystem* NukeVisual::Runner() const
{
    // The rig initialises after the planet, so it is asked at use.
    Cutscenes::CutsceneSystem* runner = nullptr;
    if (auto* rig = CameraRig::Find(_planet)) rig->TryGetEntityComponent(runner);
    return runner;
}

void NukeVisual::SetLabel(const std::string& text)
{
    if (_countryText) _countryText->SetText(text);
}

void NukeVisual::RegionSelected(Country* country, Region* region)
{
    // Without a country the label and the remembered selection stay as they were.
    if (!country) return;
    SetLabel(country == _playerCountry ? PLAYER_COUNTRY : country->Name());
    _lastSelectedCountry = country;
    _lastSelectedRegion = region;
}

void NukeVisual::RegionDeselected()
{
    // Only the label changes. The last country and region stay remembered, because Aim compares
    // against them and the countdown in Update selects them again.
    SetLabel(NO_REGION_SELECTED);
}

void NukeVisual::PointerDown()
{
    // A new press cancels the countdown, so the refocus does not fire during a drag. The release
    // aims afresh.
    if (_nukeMode) _isTweak = false;
}

glm::vec2 NukeVisual::AimPoint(float width, float height) const
{
    // On a screen 960 pixels high the unit is 0.5, so an offset of (100, 200) moves the point 50
    // pixels right and 100 up from the centre.
    const float unit = height / REFERENCE_HEIGHT;
    // Screen pixels run down from the top; the offset's y runs up.
    return {width / 2.f + _offset.x * unit, height / 2.f - _offset.y * unit};
}

void NukeVisual::PointerUp(InputType)
{
    if (_nukeMode) Aim();
}

void NukeVisual::Aim()
{
    auto* rig = CameraRig::Find(_planet);
    engine::render::Camera* camera = rig ? rig->CameraOrNull() : nullptr;
    CountryBorderGroup* group = nullptr;
    if (camera)
    {
        const glm::vec2 point = AimPoint(float(camera->PixelWidth()), float(camera->PixelHeight()));
        rig->GetObjectByScreenPoint(point, group, true);
    }
    // A missing rig or camera, a point with no region under it and the region already remembered
    // all count as nothing new.
    const bool newRegion = group && (!_lastSelectedRegion || group->REGION_KEY != _lastSelectedRegion->Key());
    if (!newRegion)
    {
        // Each such release restarts the wait at 0.5 seconds, after which Update refocuses on the
        // remembered region.
        _isTweak = true;
        _tweakingTime = REAIM_DELAY;
        return;
    }
    PlanetCameraController::SkipOffset();
    // The remembered region is not set here but in RegionSelected, when the handler raises its
    // event.
    _countryHandler->SelectCountryAndRegion(group->COUNTRY_KEY, group->REGION_KEY);
    if (auto* animation = CameraRig::Animation(rig)) animation->Zoom(_targetZoom);
    _isTweak = false;
}

void NukeVisual::Update(float delta, PlanetSystem*)
{
    if (_inCutscene)
    {
        // A clone destroyed from outside never calls back: finish here so the nuke is not lost.
        Cutscenes::CutsceneSystem* runner = Runner();
        if (!_runningCutscene || !runner || !runner->IsRunning(_runningCutscene.Get())) CutsceneFinished();
    }
    if (!_isTweak) return;
    _tweakingTime -= delta;
    if (_tweakingTime > 0) return;
    // Cleared before the early return below, so one countdown leads to one attempt at most.
    _isTweak = false;
    if (!_lastSelectedCountry || !_lastSelectedRegion) return;
    // Twice: the first call deselects the region, the second selects it again and refocuses.
    const std::string countryKey = _lastSelectedCountry->Key(), regionKey = _lastSelectedRegion->Key();
    PlanetCameraController::SkipOffset();
    // Both calls use key copies taken beforehand, so the second does not depend on what the first
    // does to the selection.
    _countryHandler->SelectCountryAndRegion(countryKey, regionKey);
    _countryHandler->SelectCountryAndRegion(countryKey, regionKey);
}

void NukeVisual::SetComputerBattles(bool on)
{
    // Before Init there is no planet, and the call does nothing.
    SystemHandler* systems = _planet ? _planet->Systems() : nullptr;
    if (!systems) return;
    for (auto* battles :
         SystemHandlerExtension::GetEntitiesOfType<Controllers::ComputerBattlesSwitch>(*systems))
        battles->SetComputerBattlesActive(on);
}

void NukeVisual::NukeSelectionChanged(bool on)
{
    // A selection event during the cutscene must not disturb the strike. CutsceneFinished clears
    // the flag before it calls this method.
    if (_inCutscene) return;
    _nukeMode = on;
    if (!on) _isTweak = false;
    if (_nukeCaseObject) _nukeCaseObject->SetActive(on);
    // These buttons are hidden while aiming, which runs with the orthographic view switched off.
    for (auto& button : _orthoButtons)
        if (button) button->SetActive(!on);
    SetComputerBattles(!on);
    // Switching off ends here: the view is not turned back to orthographic.
    if (!on) return;
    if (auto* rig = CameraRig::Find(_planet))
    {
        CameraSystem::CameraViewComponent* view = nullptr;
        if (rig->TryGetEntityComponent(view)) view->SetOrthographic(false);
    }
    // Aims at once, so the region under the point is picked before the first pointer release.
    Aim();
}

void NukeVisual::NukeApproved(Country*, Region* region)
{
    if (!region) return;
    // Stays disabled for the length of the cutscene; CutsceneFinished enables it again.
    if (_globkinView) _globkinView->SetEnabled(false);
    if (_nukeCaseAnimator) _nukeCaseAnimator->SetTrigger(CASE_TRIGGER);
    // Our animator plays no clips, so the case's press-and-go ends here rather than over the explosion.
    if (_nukeCaseObject) _nukeCaseObject->SetActive(false);
    // Set directly rather than through NukeSelectionChanged(false), which would also switch the
    // computer battles back on. They resume only in CutsceneFinished.
    _nukeMode = false;
    _isTweak = false;
    _inCutscene = true;
    for (auto& button : _orthoButtons)
        if (button) button->SetActive(true);

    // Stays null when the region has no small globkin, and the strike then ends in the error
    // branch below.
    engine::Transform* target = nullptr;
    GlobkinHandler* globkins = nullptr;
    if (_planet->TryGetEntityComponent(globkins) && globkins->SmallGlobkins().count(region->Key()))
        if (SphereObject* globkin = globkins->GetRegionGlobkinTransform(region->Key()))
            target = &globkin->Owner().Transform();
    Cutscenes::CutsceneSystem* runner = Runner();
    if (!target || !runner || !_nukeCutscene)
    {
        engine::Log::Error("Nuke strike on " + region->Key() +
                           " has no cutscene to play; the strike ends at once");
        CutsceneFinished();
        return;
    }
    // Cleared before the start, because the callback may run inside StartCutscene. In that case
    // CutsceneFinished has already reset _inCutscene, and both checks after the call are skipped.
    _runningCutscene = nullptr;
    auto objects =
        runner->StartCutscene(_nukeCutscene.Get(), Cutscenes::CutsceneType::CAMERA_LOCK,
                              [this](const Cutscenes::CutsceneObjects&) { CutsceneFinished(); }, {target});
    // Still playing: the clone just started is the last one running.
    if (_inCutscene && objects && !runner->Running().empty()) _runningCutscene = runner->Running().back();
    // No objects means nothing started, so no callback is awaited. If objects came back but no
    // running clone was recorded, the next Update ends the strike.
    if (_inCutscene && !objects) CutsceneFinished();
}

void NukeVisual::CutsceneFinished()
{
    // The callback, Update and the failed starts can all arrive here; only the first call per
    // strike takes effect.
    if (!_inCutscene) return;
    _inCutscene = false;
    _runningCutscene = nullptr;
    if (_globkinView) _globkinView->SetEnabled(true);
    // Has to follow the reset of _inCutscene, or it would return early and leave the computer
    // battles off.
    NukeSelectionChanged(false);
}
} // namespace Tavrin::Gameplay::Planet
