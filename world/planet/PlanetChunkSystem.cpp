/*
 * Ties placed objects to region borders, so that a border's activity notice switches the objects
 * filed under its key. Init makes one chunk per border and subscribes to the borders and to the
 * chunk handles; from then on the handles' notices file or move objects, and the borders' notices
 * switch them. The active list points straight into the chunk vector, so that vector must not grow
 * or be reordered after Init.
 */
#include "world/planet/PlanetChunkSystem.h"

#include "world/borders/CountryBorderGroup.h"
#include "world/planet/IChunkHandle.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(PlanetChunkSystem, "Tavrin.Gameplay.Planet.PlanetChunkSystem")

void PlanetChunkSystem::Init(PlanetSystem* planet)
{
    _chunks.clear();
    _index.clear();
    _activeChunks.clear();
    _chunks.reserve(planet->CountryBorders.size());
    for (CountryBorderGroup* border : planet->CountryBorders)
    {
        // The position is taken before the push, so it is the new entry's index. If a key came
        // twice, the later border would win the lookup.
        _index[border->REGION_KEY] = _chunks.size();
        _chunks.push_back({border->REGION_KEY, ChunkData{{}, border}});
        // Chunks and borders both live for the scene.
        border->OnActiveChanged.Subscribe([this](const std::string& key, bool active)
                                          { BorderActiveChanged(key, active); });
    }
    for (IChunkHandle* handle : planet->GetEntitiesOfType<IChunkHandle>())
    {
        handle->OnRegionObjectGenerated().Subscribe([this](const std::string& key, engine::GameObject* object)
                                                    { AddObject(key, object); });
        handle->OnRegionObjectReplaced().Subscribe([this](const std::optional<std::string>& last,
                                                          const std::string& next, engine::GameObject* object)
                                                   { ReplaceObject(last, next, object); });
    }
}

PlanetChunkSystem::ChunkData* PlanetChunkSystem::Chunk(const std::string& key)
{
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_chunks[it->second].second;
}

void PlanetChunkSystem::AddObject(const std::string& key, engine::GameObject* object)
{
    if (ChunkData* chunk = Chunk(key)) chunk->ChunkObjects.emplace_back(object);
}

void PlanetChunkSystem::ReplaceObject(const std::optional<std::string>& lastKey, const std::string& nextKey,
                                      engine::GameObject* object)
{
    auto holds = [object](const ChunkData& c)
    {
        return std::any_of(c.ChunkObjects.begin(), c.ChunkObjects.end(),
                           [object](const engine::Ref<engine::GameObject>& o) { return o.Raw() == object; });
    };
    ChunkData* from = nullptr;
    // With no last key the holder is found by scanning; if several chunks hold the object, the
    // last in border order is picked and only that one loses it.
    if (lastKey)
        from = Chunk(*lastKey);
    else
        for (auto& [key, chunk] : _chunks)
            if (holds(chunk)) from = &chunk;
    if (from)
        std::erase_if(from->ChunkObjects,
                      [object](const engine::Ref<engine::GameObject>& o) { return o.Raw() == object; });
    // An unknown next key leaves the object in no chunk, since the removal has already happened.
    AddObject(nextKey, object);
}

void PlanetChunkSystem::BorderActiveChanged(const std::string& key, bool active)
{
    ChunkData* chunk = Chunk(key);
    if (!chunk) return;
    for (auto& o : chunk->ChunkObjects)
        if (engine::GameObject* object = o.Get()) object->SetActive(active);
    if (active)
        _activeChunks.push_back(chunk);
    else
        std::erase(_activeChunks, chunk);
    OnChunkActiveChanged.Raise(chunk, active);
}
bool PlanetChunkSystem::HoldsActive(const engine::GameObject* object) const
{
    // A held reference may yield null, which would equal a null argument; this check keeps that
    // from counting as a match.
    if (!object) return false;
    for (const auto* chunk : _activeChunks)
        for (const auto& held : chunk->ChunkObjects)
            if (held.Get() == object) return true;
    return false;
}
} // namespace Tavrin::Gameplay::Planet
