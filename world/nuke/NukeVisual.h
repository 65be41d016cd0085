#pragma once
// The planet side of the nuke. While the player aims it keeps the region under a fixed point of the
// screen selected, names its country and shows the nuke case; computer battles pause meanwhile. After a
// strike it plays the nuke cutscene on the struck region's globkin, then leaves aiming.
//
// The strike's end is tied to its own cutscene: the runner's callback for that clone, and a check each
// frame that the clone still runs, so the nuke can never be left waiting on a cutscene that is gone.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "framework/cutscenes/Cutscene.h"
#include "framework/input/InputSystem.h"
#include "world/model/Interfaces.h"
#include "world/planet/PlanetComponents.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Controllers
{
class NukeControllerBase;
}

namespace Tavrin::Gameplay::Cutscenes
{
class CutsceneSystem;
}

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
class GlobkinView;

class NukeVisual : public IPlanetComponentInit, public IPlanetComponentUpdate, public IPlanetComponentDisable
{
    ENGINE_TYPE(NukeVisual, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    static constexpr float REAIM_DELAY = 0.5f;
    static constexpr float REFERENCE_HEIGHT = 1920.f;
    static constexpr const char* CASE_TRIGGER = "Button";

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void Update(float delta, PlanetSystem* planet) override;
    void Disable(PlanetSystem* planet) override;

    void RegionSelected(Country* country, Region* region);
    void RegionDeselected();
    void PointerDown();
    void PointerUp(InputType type);
    void NukeSelectionChanged(bool on);
    void NukeApproved(Country* country, Region* region);

    // The aim point in screen pixels from the top-left: the centre moved by the offset in units of a
    // 1920-pixel-high screen, +y upwards.
    glm::vec2 AimPoint(float width, float height) const;
    // The computer battles' switch, off while aiming.
    void SetComputerBattles(bool on);

    bool NukeMode() const { return _nukeMode; }
    bool InCutscene() const { return _inCutscene; }
    bool ReaimPending() const { return _isTweak; }
    Cutscenes::Cutscene* RunningCutscene() const { return _runningCutscene.Get(); }

    // Scene data.
    std::string NO_REGION_SELECTED = "NO SELECTED!";
    std::string PLAYER_COUNTRY = "PLAYER COUNTRY!";
    engine::Ref<Cutscenes::Cutscene> _nukeCutscene;
    std::vector<engine::Ref<engine::GameObject>> _orthoButtons;
    engine::Ref<engine::GameObject> _nukeCaseObject;
    engine::Ref<engine::render::Animator> _nukeCaseAnimator;
    engine::Ref<engine::ui::Text> _countryText;
    glm::vec3 _offset{0.f};
    float _targetZoom = 0.3f;

private:
    Cutscenes::CutsceneSystem* Runner() const;
    void Aim();
    void CutsceneFinished();
    void SetLabel(const std::string& text);

    bool _isTweak = false;
    float _tweakingTime = 0;
    bool _nukeMode = false;
    bool _inCutscene = false;
    Country* _playerCountry = nullptr;
    Country* _lastSelectedCountry = nullptr;
    Region* _lastSelectedRegion = nullptr;
    engine::Ref<Cutscenes::Cutscene> _runningCutscene;
    PlanetSystem* _planet = nullptr;
    CountryHandler* _countryHandler = nullptr;
    GlobkinView* _globkinView = nullptr;
    engine::ConnectionBag _connections;
    // The static selection event outlives the scene: released at the planet's disable.
    engine::ScopedConnection _selectionChanged;
};
} // namespace Tavrin::Gameplay::Planet
