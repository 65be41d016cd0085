#pragma once
// Groups the objects placed on each region so they are visible exactly while the region's border is.
#include "engine/Event.h"
#include "engine/Object.h"
#include "world/planet/PlanetComponents.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CountryBorderGroup;

namespace Tavrin::Gameplay::Planet
{
class PlanetChunkSystem : public IPlanetComponentInit
{
    ENGINE_TYPE(PlanetChunkSystem, engine::Reflected)
public:
    struct ChunkData
    {
        std::vector<engine::Ref<engine::GameObject>> ChunkObjects;
        CountryBorderGroup* Border = nullptr;
    };

    void Init(PlanetSystem* planet) override;
    void AddObject(const std::string& key, engine::GameObject* object);
    void ReplaceObject(const std::optional<std::string>& lastKey, const std::string& nextKey,
                       engine::GameObject* object);
    void BorderActiveChanged(const std::string& key, bool active);

    // In activation order.
    const std::vector<ChunkData*>& ActiveChunks() const { return _activeChunks; }
    // A chunk came into view or left it, after ActiveChunks changed.
    engine::Event<ChunkData*, bool> OnChunkActiveChanged;
    // Whether the object belongs to a chunk in view.
    bool HoldsActive(const engine::GameObject* object) const;
    // Null for a key without a chunk.
    ChunkData* Chunk(const std::string& key);

private:
    // Insertion order matters when a replaced object's chunk is searched.
    std::vector<std::pair<std::string, ChunkData>> _chunks;
    std::unordered_map<std::string, size_t> _index;
    std::vector<ChunkData*> _activeChunks;
};
} // namespace Tavrin::Gameplay::Planet
