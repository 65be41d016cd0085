#pragma once
// Scales the globkins on the visible regions with the camera's field of view, shows each kind in its
// zoom bands and plays a random emote on a computer country's capital globkin now and then.
#include "framework/camera/CameraController.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/planet/LODLevel.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/planet/PlanetComponents.h"

#include <vector>

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;

class GlobkinView : public IPlanetComponentInit, public IPlanetComponentUpdate
{
    ENGINE_TYPE(GlobkinView, engine::Reflected)
public:
    static constexpr const char* EMOTION = "Emotion";
    static constexpr const char* EMOTE = "Emote";

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void Update(float delta, PlanetSystem* planet) override;
    void CameraStateChanged(const CameraSystem::CameraState* cameraState);
    void SetActiveGlobkins(const CameraSystem::CameraState* cameraState,
                           const std::vector<LODLevel>& lodLevels, GlobkinHandler::GlobkinMap& globkins);
    void SetEnabled(bool enabled);
    void SetActiveRegionGlobkin(const std::string& regionKey, const std::string& countryKey, bool active,
                                int condition);

    // Scene data.
    bool _enabled = true;
    float _animationTime = 4;
    float _smallGlobkinsScaleMultiplier = 0.002f;
    float _capitalGlobkinsScaleMultiplier = 0.0025f;
    float _capitalGlobkinsMinScale = 0.02f;
    float _capitalGlobkinsMaxScale = 0.1f;
    std::vector<LODLevel> _smallGlobkinsLodLevels;
    std::vector<LODLevel> _capitalGlobkinsLodLevels;

private:
    void PlayRandomEmote(PlanetSystem* planet);
    // The scales follow the field of view on the chunks in view: they are set again only when the lens,
    // the chunks in view or an owner changed.
    void Rescale(const PlanetChunkSystem::ChunkData& chunk, float capitalScale, float smallScale);

    float _timer = 0;
    CameraSystem::CameraController* _camera = nullptr;
    const CameraSystem::CameraState* _lastState = nullptr;
    GlobkinHandler::GlobkinMap* _capitalGlobkins = nullptr;
    GlobkinHandler::GlobkinMap* _smallGlobkins = nullptr;
    PlanetChunkSystem* _chunkSystem = nullptr;
    CountryHandler* _countryHandler = nullptr;
    engine::ScopedConnection _onStateChanged;
    engine::ScopedConnection _onViewChanged;
    engine::ScopedConnection _onChunkChanged;
    engine::ScopedConnection _onTerritoryChanged;
    bool _rescaleAll = true;
    float _scaledFieldOfView = 0;
    std::vector<const PlanetChunkSystem::ChunkData*> _newChunks;
};
} // namespace Tavrin::Gameplay::Planet
