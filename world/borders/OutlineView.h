#pragma once
// Scales the outline widths with the camera's field of view, lifts the lines with it and shows each kind
// of line in its zoom bands.
#include "engine/Event.h"
#include "world/borders/OutlineHandler.h"
#include "world/planet/LODLevel.h"
#include "world/planet/PlanetComponents.h"

#include <vector>

namespace Tavrin::Gameplay::Planet
{
class OutlineView : public IPlanetComponentInit, public IPlanetComponentUpdate
{
    ENGINE_TYPE(OutlineView, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void Update(float delta, PlanetSystem* planet) override;
    void CameraStateChanged(const CameraSystem::CameraState* cameraState);

    std::vector<LODLevel> _countryLODLevels;
    std::vector<LODLevel> _regionLODLevels;
    float _countryWidth = 0.01f;
    float _regionWidth = 0.005f;
    float _fovMultiplier = 0.02f;
    float _scaleMultiplier = 0.00005f;

private:
    engine::Ref<engine::GameObject> _outlineParent;
    CameraSystem::CameraController* _camera = nullptr;
    OutlineHandler::LineMap* _regionOutlines = nullptr;
    OutlineHandler::LineMap* _countryOutlines = nullptr;
    engine::ScopedConnection _onStateChanged;
    // Widths and lift follow the field of view: set again only when it or the lines changed.
    engine::ScopedConnection _onViewChanged;
    engine::ScopedConnection _onTerritoryChanged;
    bool _restyle = true;
    float _styledFieldOfView = 0;
};
} // namespace Tavrin::Gameplay::Planet
