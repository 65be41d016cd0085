/*
 * Keeps the size, zoom visibility and idle emotes of globkins that GlobkinHandler owns. Init
 * borrows the handler's two maps and subscribes to camera, chunk and territory events. The events
 * that affect size only set _rescaleAll or queue a chunk, and the next Update does the scaling, so
 * several events in one frame cost one pass. Visibility takes the other path: a camera state is
 * applied to both maps as soon as it arrives, and is remembered so that SetEnabled can apply it
 * again.
 */
#include "world/globkins/GlobkinView.h"

#include "engine/Engine.h"
#include "engine/render/Animator.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(GlobkinView, "Tavrin.Gameplay.Planet.GlobkinView")

void GlobkinView::BindFields(engine::FieldReader& r)
{
    r.Field("_enabled", _enabled);
    r.Field("_animationTime", _animationTime);
    r.Field("_smallGlobkinsScaleMultiplier", _smallGlobkinsScaleMultiplier);
    r.Field("_capitalGlobkinsScaleMultiplier", _capitalGlobkinsScaleMultiplier);
    r.Field("_capitalGlobkinsMinScale", _capitalGlobkinsMinScale);
    r.Field("_capitalGlobkinsMaxScale", _capitalGlobkinsMaxScale);
    r.Field("_smallGlobkinsLodLevels", _smallGlobkinsLodLevels);
    r.Field("_capitalGlobkinsLodLevels", _capitalGlobkinsLodLevels);
}

void GlobkinView::Init(PlanetSystem* planet)
{
    _camera = CameraRig::Find(planet);
    planet->TryGetEntityComponent(_chunkSystem);
    planet->TryGetEntityComponent(_countryHandler);
    GlobkinHandler* handler = nullptr;
    // Both map pointers are set together or not at all, so the other methods test only
    // _smallGlobkins. Without a handler nothing is subscribed and Update returns at once.
    if (!planet->TryGetEntityComponent(handler)) return;
    _capitalGlobkins = &handler->CapitalGlobkins();
    _smallGlobkins = &handler->SmallGlobkins();
    if (auto* states = CameraRig::States(_camera))
        _onStateChanged = states->OnStateChanged.Subscribe([this](const CameraSystem::CameraState* state)
                                                           { CameraStateChanged(state); });
    // Makes the first Update scale all chunks already in view, which were never queued as new.
    _rescaleAll = true;
    // The or-assignment keeps a pass requested earlier in the frame. A view change that leaves the
    // lens as it was last scaled requests nothing.
    if (_camera)
        _onViewChanged = _camera->OnViewChanged.Subscribe(
            [this] { _rescaleAll |= CameraRig::FieldOfView(_camera) != _scaledFieldOfView; });
    if (_chunkSystem)
        _onChunkChanged = _chunkSystem->OnChunkActiveChanged.Subscribe(
            [this](const PlanetChunkSystem::ChunkData* chunk, bool active)
            {
                if (active) _newChunks.push_back(chunk);
            });
    // A region changing hands puts it under another capital globkin.
    if (_countryHandler)
        _onTerritoryChanged =
            _countryHandler->OnRegionTerritoryChanged.Subscribe([this](auto*, auto*) { _rescaleAll = true; });
}

void GlobkinView::Update(float delta, PlanetSystem* planet)
{
    if (!_smallGlobkins || !_chunkSystem) return;
    const float f = CameraRig::FieldOfView(_camera);
    // With the default multipliers a field of view of 20 gives 0.05 for capitals and 0.04 for
    // small ones. At 60 the capital's 0.15 is cut to 0.1, while the small scale has no limits and
    // becomes 0.12.
    const float capitalScale =
        std::clamp(f * _capitalGlobkinsScaleMultiplier, _capitalGlobkinsMinScale, _capitalGlobkinsMaxScale);
    const float smallScale = f * _smallGlobkinsScaleMultiplier;
    // A full pass covers the queued chunks too, so the queue is emptied after either branch.
    if (_rescaleAll)
    {
        for (const auto* chunk : _chunkSystem->ActiveChunks())
            Rescale(*chunk, capitalScale, smallScale);
        _scaledFieldOfView = f;
        _rescaleAll = false;
    }
    else
        for (const auto* chunk : _newChunks)
            if (chunk->Border && chunk->Border->Active()) Rescale(*chunk, capitalScale, smallScale);
    _newChunks.clear();

    // The timer starts at 0, so the first Update with a positive delta tries an emote. It restarts
    // even when the try finds no fitting globkin, and the next try is then a full _animationTime
    // away.
    _timer -= delta;
    if (_timer > 0) return;
    _timer = _animationTime;
    PlayRandomEmote(planet);
}

void GlobkinView::Rescale(const PlanetChunkSystem::ChunkData& chunk, float capitalScale, float smallScale)
{
    if (!chunk.Border) return;
    // The region's small globkin is looked up first: a region without one does not scale its
    // capital either. A capital is set once per visible region of its country, each time to the
    // same value.
    auto small = _smallGlobkins->find(chunk.Border->REGION_KEY);
    if (small == _smallGlobkins->end()) return;
    auto capital = _capitalGlobkins->find(chunk.Border->COUNTRY_KEY);
    if (capital != _capitalGlobkins->end())
        if (auto* globkin = capital->second.Get())
            globkin->Transform().SetLocalScale(glm::vec3(capitalScale));
    if (auto* globkin = small->second.Get()) globkin->Transform().SetLocalScale(glm::vec3(smallScale));
}

void GlobkinView::PlayRandomEmote(PlanetSystem* planet)
{
    const auto& chunks = _chunkSystem->ActiveChunks();
    if (chunks.empty()) return;
    engine::Random& random = planet->GetEngine().GetRandom();
    // The draw is over regions in view, not countries, so a country with more of them is picked
    // more often.
    const auto* chunk = chunks[size_t(random.Range(0, int(chunks.size())))];
    if (!chunk->Border) return;
    auto capital = _capitalGlobkins->find(chunk->Border->COUNTRY_KEY);
    if (capital == _capitalGlobkins->end() || !capital->second) return;
    // The player's own globkin never emotes by itself.
    const auto* player = _countryHandler ? _countryHandler->PlayerCountry() : nullptr;
    if (player && player->Key() == chunk->Border->COUNTRY_KEY) return;
    auto* animator = capital->second->Owner().GetComponentInChildren<engine::render::Animator>(true);
    if (!animator) return;
    // The emote number goes in before the trigger, so the transition the trigger starts already
    // finds it.
    animator->SetInteger(EMOTION, random.Range(1, 6));
    animator->SetTrigger(EMOTE);
}

void GlobkinView::CameraStateChanged(const CameraSystem::CameraState* cameraState)
{
    if (!_smallGlobkins) return;
    SetActiveGlobkins(cameraState, _capitalGlobkinsLodLevels, *_capitalGlobkins);
    SetActiveGlobkins(cameraState, _smallGlobkinsLodLevels, *_smallGlobkins);
    _lastState = cameraState;
}

void GlobkinView::SetActiveGlobkins(const CameraSystem::CameraState* cameraState,
                                    const std::vector<LODLevel>& lodLevels,
                                    GlobkinHandler::GlobkinMap& globkins)
{
    // The first notice counts too: it is the rig's own start, and a started or loaded game must not stay
    // empty until the player zooms.
    if (!cameraState) return;
    // Only the zoom condition is written; a globkin's other visibility conditions keep their
    // values.
    const bool shown = _enabled && LODLevel::Contains(lodLevels, cameraState);
    for (auto& [key, ref] : globkins)
        if (auto* globkin = ref.Get()) globkin->SetActive(int(GlobkinActiveCondition::ZOOM_VIEW), shown);
}

void GlobkinView::SetEnabled(bool enabled)
{
    _enabled = enabled;
    // Before the first camera state _lastState is null and this changes no globkin; the new flag
    // then counts when a state arrives.
    CameraStateChanged(_lastState);
}

void GlobkinView::SetActiveRegionGlobkin(const std::string& regionKey, const std::string& countryKey,
                                         bool active, int condition)
{
    if (!_smallGlobkins) return;
    // The capital is found by the country's key, so a condition set for one region also acts on
    // the globkin that stands for the whole country.
    for (auto [map, key] : {std::pair{_capitalGlobkins, &countryKey}, std::pair{_smallGlobkins, &regionKey}})
    {
        auto it = map->find(*key);
        if (it != map->end() && it->second) it->second->SetActive(condition, active);
    }
}
} // namespace Tavrin::Gameplay::Planet
