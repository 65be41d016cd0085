#pragma once
// Shows a building's model only while the building stands (level above 0), the camera is in one of the
// view's zoom bands and the view is enabled (the skin shop switches it off while it is open).
#include "engine/Event.h"
#include "framework/camera/CameraController.h"
#include "world/buildings/BuildingsHandler.h"
#include "world/planet/LODLevel.h"
#include "world/planet/PlanetComponents.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class BuildingsView : public IPlanetComponentInit
{
    ENGINE_TYPE(BuildingsView, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void CameraStateChanged(const CameraSystem::CameraState* cameraState);
    void SetActive(const CameraSystem::CameraState* cameraState, const std::vector<LODLevel>& lodLevels);
    // Re-evaluates the models by the rule. Every building level change is followed by its region's
    // notice, so only that region, and regions switched directly since the last full pass, can differ
    // from the rule: while every other model follows it, only those are walked. A battle raises a score
    // of notices, and each walked every model of the planet.
    void RegionChanged(Countries::ICountry* country, Countries::IRegion* region);
    void SetEnabled(bool enabled);
    // Whatever the levels; the next re-evaluation applies the normal rule again.
    void SetActiveRegionBuidlings(const std::string& regionKey, bool active);
    // The normal rule again for one region: only built levels show, in the view's zoom bands.
    void RefreshRegionBuildings(const std::string& regionKey);

    // Scene data.
    bool _enabled = true;
    std::vector<LODLevel> _viewLodLevels;

private:
    BuildingsHandler::BuildingsMap* _buildings = nullptr;
    CameraSystem::CameraController* _camera = nullptr;
    const CameraSystem::CameraState* _lastState = nullptr;
    // Every model of a region not in `_switched` follows the rule at `_lastState`.
    bool _followRule = false;
    std::vector<std::string> _switched;
    std::vector<engine::ScopedConnection> _connections;
};
} // namespace Tavrin::Gameplay::Planet
