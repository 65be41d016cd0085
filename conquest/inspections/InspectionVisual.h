#pragma once
// Starts the flight cutscene of a paid inspection, from the player's capital to the region, along a
// route pivot it keeps under the planet. An inspection completed at once (speed 0) shows nothing.
#include "framework/cutscenes/Cutscene.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;
}

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class InspectionVisual : public IEntityComponentInit, public IEntityComponentDisable
{
    ENGINE_TYPE(InspectionVisual, engine::Reflected)
public:
    static constexpr const char* LINE = "Inspection Line";
    static constexpr const char* PIVOT = "Pivot";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Disable() override { _connections.Clear(); }
    void RegionInspectRequested(Countries::ICountry* country, Countries::IRegion* region, float speed);
    engine::GameObject* Line() const { return _line.Get(); }

    // Scene data.
    engine::Ref<Cutscenes::Cutscene> _cutscene;
    Cutscenes::CutsceneType _cutsceneType = Cutscenes::CutsceneType::CAMERA_LOCK;
    float _lineRange = 1.1f;

private:
    Planet::PlanetSystem* _planet = nullptr;
    PlayerCountryHandler* _playerCountryHandler = nullptr;
    engine::Ref<engine::GameObject> _line;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Controllers
