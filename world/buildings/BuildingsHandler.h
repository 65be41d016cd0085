#pragma once
// Creates a model for every building of every region once, at the planet's start, and keeps the levels
// in step with the game: a conquered region's buildings drop to 0, an inspected region's rise to 1.
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/utils/SphereObject.h"
#include "world/model/Interfaces.h"
#include "world/planet/IChunkHandle.h"
#include "world/planet/PlanetComponents.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class BuildingsHandler : public IPlanetComponentInit, public IChunkHandle
{
    ENGINE_TYPE(BuildingsHandler, engine::Reflected)
public:
    class BuildingData
    {
    public:
        std::shared_ptr<Countries::IBuilding> Building;
        engine::Ref<SphereObject> Object;
    };
    // Every region of the planet has an entry, possibly empty.
    using BuildingsMap = std::map<std::string, std::vector<BuildingData>>;

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion* region);
    void RegionInspected(Countries::ICountry* country, Countries::IRegion* region);

    BuildingsMap& Buildings() { return _buildings; }
    // In creation order.
    const std::vector<engine::Ref<engine::GameObject>>& Objects() const { return _objects; }
    GeneratedEvent& OnRegionObjectGenerated() override { return _onRegionObjectGenerated; }
    ReplacedEvent& OnRegionObjectReplaced() override { return _onRegionObjectReplaced; }

    // Scene data.
    float _scaleMultiplier = 1;

private:
    SphereObject* CreateModel(PlanetSystem* planet, const std::string& prefab,
                              const Countries::IBuilding& building);

    std::vector<engine::Ref<engine::GameObject>> _objects;
    BuildingsMap _buildings;
    GeneratedEvent _onRegionObjectGenerated;
    ReplacedEvent _onRegionObjectReplaced;
    std::vector<engine::ScopedConnection> _connections;
};
} // namespace Tavrin::Gameplay::Planet
