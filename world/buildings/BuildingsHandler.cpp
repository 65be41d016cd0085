#include "world/buildings/BuildingsHandler.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Unit.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(BuildingsHandler, "Tavrin.Gameplay.Planet.BuildingsHandler")

namespace
{
// Without the region's own notice: the caller raises it once for the whole region, so the save record
// and the views hear one change, not one per building.
void SetLevelQuietly(Countries::IBuilding& building, int level)
{
    auto* unit = dynamic_cast<Countries::Unit*>(&building);
    Countries::IRegion* hooked = unit ? unit->HookedRegion() : nullptr;
    if (unit) unit->HookRegion(nullptr);
    building.SetLevel(level);
    if (unit) unit->HookRegion(hooked);
}
} // namespace

void BuildingsHandler::BindFields(engine::FieldReader& r)
{
    r.Field("_scaleMultiplier", _scaleMultiplier);
}

void BuildingsHandler::Init(PlanetSystem* planet)
{
    _objects.clear();
    _buildings.clear();
    _connections.clear();
    const auto& assets = Utils::UnitLoader::BuildingsDictionary();
    for (auto& region : planet->Regions)
    {
        std::vector<BuildingData> list;
        for (auto& building : region->Buildings())
        {
            auto asset = assets.find(building->Key());
            if (asset == assets.end()) continue;
            auto* concrete = dynamic_cast<Countries::Building*>(building.get());
            const std::string prefab = asset->second->GetPrefab(concrete ? concrete->ModelKey() : "");
            // An asset that names no model for this key draws nothing, like a building without an asset.
            if (prefab.empty()) continue;
            SphereObject* model = CreateModel(planet, prefab, *building);
            model->Owner().SetActive(false);
            _objects.emplace_back(&model->Owner());
            list.push_back({building, model});
            _onRegionObjectGenerated.Raise(region->Key(), model->ChildObject.Get());
        }
        _buildings[region->Key()] = std::move(list);
    }

    CountryHandler* handler = nullptr;
    if (planet->TryGetEntityComponent(handler))
        _connections.emplace_back(handler->OnRegionTerritoryChanged.Subscribe(
            [this](Countries::ICountry* c, Countries::IRegion* r) { RegionTerritoryChanged(c, r); }));
    // The entity-system hosts start after the planet and have not registered by base class yet: the
    // registry-wide lookup searches their lists.
    if (SystemHandler* systems = planet->Systems())
    {
        auto inspections =
            SystemHandlerExtension::GetEntitiesOfType<Controllers::InspectionSystemBase>(*systems);
        if (!inspections.empty())
            _connections.emplace_back(inspections.front()->OnRegionInspected.Subscribe(
                [this](Countries::ICountry* c, Countries::IRegion* r) { RegionInspected(c, r); }));
    }
}

SphereObject* BuildingsHandler::CreateModel(PlanetSystem* planet, const std::string& prefab,
                                            const Countries::IBuilding& building)
{
    engine::GameObject* object = planet->GetEngine().Instantiate(prefab, &planet->Owner());
    auto* sphere = object->GetComponent<SphereObject>();
    if (!sphere) throw std::runtime_error("Building template " + prefab + " has no SphereObject");
    auto* concrete = dynamic_cast<const Countries::Building*>(&building);
    const ::TransformData placement =
        concrete && concrete->TransformData() ? *concrete->TransformData() : ::TransformData();
    engine::Transform& t = object->Transform();
    t.SetLocalPosition(placement.Position);
    t.SetLocalScale(_scaleMultiplier * placement.Scale);
    t.SetEulerAngles(placement.Rotation);
    sphere->ExecuteRotate(false);
    return sphere;
}

void BuildingsHandler::RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion* region)
{
    // The (old owner, none) half of a move and a lost attack (the defender named with the attacker's
    // region) change nothing.
    if (!country || !region || country->GetRegion(region->Key()).get() != region) return;
    for (auto& building : region->Buildings())
        SetLevelQuietly(*building, 0);
    region->TriggerChangeEvent();
}

void BuildingsHandler::RegionInspected(Countries::ICountry* /*country*/, Countries::IRegion* region)
{
    if (!region) return;
    auto entry = _buildings.find(region->Key());
    if (entry == _buildings.end()) return;
    for (auto& data : entry->second)
        SetLevelQuietly(*data.Building, 1);
    region->TriggerChangeEvent();
}
} // namespace Tavrin::Gameplay::Planet
