/*
 * Turns the country data into the live world model: it loads the countries, publishes them and
 * their regions on the planet, then builds one border object per region under a fresh "Borders"
 * object. Regions are checked against the mesh names in the first LOD level's folder, and a
 * missing mesh ends the load with an exception. The planet's Initialized flag is set last, so a
 * load that throws never sets it.
 */
#include "world/MeshImporterComponent.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "world/CountryBorderGroup.h"
#include "world/PlanetSystem.h"

#include <algorithm>
#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(MeshImporterComponent, "Tavrin.Gameplay.Planet.MeshImporterComponent")

void MeshImporterComponent::BindFields(engine::FieldReader& r)
{
    r.Field("_createPhysics", _createPhysics);
    r.Field("_planetName", _planetName);
    r.Field("_borderPrefab", _borderPrefab);
    r.Field("_LODLevels", _LODLevels);
}

Countries::CountryList MeshImporterComponent::StartCountries() const
{
    return _countryHolder ? _countryHolder->Countries() : Countries::CountryList{};
}

void MeshImporterComponent::Load(PlanetSystem* planet)
{
    engine::Engine& engine = planet->GetEngine();
    _countryHolder = Countries::CountryHolder::Load(engine.GetAssets(), CountriesPath());

    engine::GameObject& root = planet->Owner();
    if (engine::GameObject* old = root.FindChild("Borders"))
    {
        // DestroyObject works at the end of the frame, so the old object is renamed first;
        // otherwise a search for "Borders" in this frame could still find it.
        old->SetName(old->Name() + "_TO_REMOVE");
        planet->DestroyObject(old);
    }
    engine::GameObject* borders = engine.CreateObject("Borders", &root);

    planet->CountryBorders.clear();
    planet->Countries = _countryHolder->Countries();
    planet->Regions.clear();
    for (auto& c : planet->Countries)
        planet->Regions.insert(planet->Regions.end(), c->Regions().begin(), c->Regions().end());

    // Border meshes are named by region key; every level lists the same regions.
    std::vector<std::string> firstLevel;
    if (!_LODLevels.empty())
        for (auto& path : engine.GetAssets().ListFolder(BordersPath(_LODLevels.front())))
            firstLevel.push_back(path.substr(path.find_last_of('/') + 1));

    for (auto& country : planet->Countries)
        for (auto& region : country->Regions())
        {
            // With no LOD levels the name list is empty, so the first region already throws.
            if (std::find(firstLevel.begin(), firstLevel.end(), region->Key()) == firstLevel.end())
                throw std::runtime_error("No border mesh for region " + region->Key() + " in " +
                                         BordersPath(_LODLevels.empty() ? "" : _LODLevels.front()));
            engine::GameObject* object = _borderPrefab.empty() ? engine.CreateObject(region->Key(), borders)
                                                               : engine.Instantiate(_borderPrefab, borders);
            object->SetName(region->Key());
            auto* group = object->AddComponent<CountryBorderGroup>();
            group->COUNTRY_KEY = country->Key();
            group->REGION_KEY = region->Key();
            planet->CountryBorders.push_back(group);
        }
    planet->Initialized = true;
    engine::Log::Info("Planet " + _planetName + ": " + std::to_string(planet->Countries.size()) +
                      " countries and " + std::to_string(planet->Regions.size()) + " regions loaded");
}
} // namespace Tavrin::Gameplay::Planet
