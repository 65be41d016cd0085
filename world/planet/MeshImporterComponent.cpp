/*
 * Builds the globe's visible and tappable parts from assets: planet meshes per detail level,
 * palettes and materials, and one border object per region. Load drives it all and fills the
 * planet's shared lists, with countries and materials ready before the border loop uses them.
 * Meshes, palettes and materials are copied before being changed, so the loaded originals stay as
 * they were. A missing planet mesh or an empty border folder beyond the first level is tolerated,
 * but a region without a border mesh in the first level stops the load with an exception.
 */
#include "world/planet/MeshImporterComponent.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/physics/ColliderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "world/borders/BorderShaders.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(MeshImporterComponent, "Tavrin.Gameplay.Planet.MeshImporterComponent")

using engine::render::Material;
using engine::render::Mesh;
using engine::render::Texture;

namespace
{
// A path without a slash comes back whole: find_last_of gives npos, and adding 1 wraps it to 0.
std::string FileName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// Palettes are read by index; filtering would blend neighbouring countries.
std::shared_ptr<Texture> ReadablePalette(engine::render::RenderSystem& rs, const std::string& path)
{
    // The sampling settings below go on a copy, so other users of the loaded texture keep theirs.
    auto copy = std::make_shared<Texture>(*rs.LoadTexture(path));
    copy->Filter = engine::render::FilterMode::Point;
    copy->Mipmaps = false;
    copy->Wrap = engine::render::WrapMode::Clamp;
    return copy;
}

std::shared_ptr<Material> CopyMaterial(engine::render::RenderSystem& rs, const std::string& path)
{
    // With no source path a plain material on the border shader stands in.
    if (path.empty()) return std::make_shared<Material>(BorderShaders::BORDER);
    return std::make_shared<Material>(*rs.LoadMaterial(path));
}
} // namespace

void MeshImporterComponent::BindFields(engine::FieldReader& r)
{
    r.Field("_createPhysics", _createPhysics);
    r.Field("_planetName", _planetName);
    r.Field("_borderPrefab", _borderPrefab);
    r.Field("_LODLevels", _LODLevels);
    r.Field("_bordersMaterialSource", _bordersMaterialSource);
    r.Field("_secondMaterialSource", _secondMaterialSource);
    r.Field("InvisibleMaterial", InvisibleMaterial);
    r.Field("InvisibleMode", InvisibleMode);
}

// Empty until Load has created the holder, so callers that need the start countries must run after
// it.
Countries::CountryList MeshImporterComponent::StartCountries() const
{
    return _countryHolder ? _countryHolder->Countries() : Countries::CountryList{};
}

void MeshImporterComponent::LoadPlanetMeshes(PlanetSystem* planet)
{
    engine::Engine& engine = planet->GetEngine();
    auto& rs = engine.System<engine::render::RenderSystem>();
    // An existing group is reused, so loading again does not add a second one.
    auto* group = planet->GetComponent<PlanetMeshLODGroup>();
    if (!group) group = planet->Owner().AddComponent<PlanetMeshLODGroup>();
    std::vector<std::shared_ptr<Mesh>> copies;
    // Each level adds exactly one entry, null or not, which keeps the index in copies equal to the
    // index in _LODLevels.
    for (auto& lod : _LODLevels)
    {
        const std::string path = "Planets/" + _planetName + "/" + lod + "/Planet";
        // A level without a planet mesh stays empty.
        copies.push_back(engine.GetAssets().Exists(path) ? std::make_shared<Mesh>(*rs.LoadMesh(path))
                                                         : nullptr);
    }
    // Has to be read before copies is moved into the group on the next statement. Only the first
    // level supplies these coordinates; without its mesh they are empty.
    planet->UVs2 = !copies.empty() && copies[0] ? copies[0]->Uv2 : std::vector<glm::vec2>{};
    group->Initialize(std::move(copies));
}

void MeshImporterComponent::MakeMaterials(PlanetSystem* planet)
{
    auto& rs = planet->GetEngine().System<engine::render::RenderSystem>();
    // Comes before the materials, since CopyMaterial may create one that names the border shader.
    BorderShaders::Register();
    const std::string palettes = "Planets/" + _planetName + "/LOD0/Materials/";
    planet->CountryPalette = ReadablePalette(rs, palettes + "country_palette");
    planet->RegionsPalette = ReadablePalette(rs, palettes + "regions_palette");
    // Invisible mode swaps both border materials for the same source, yet each still gets its own
    // copy.
    planet->BorderMaterial = CopyMaterial(rs, InvisibleMode ? InvisibleMaterial : _bordersMaterialSource);
    planet->SecondBorderMaterial =
        CopyMaterial(rs, InvisibleMode ? InvisibleMaterial : _secondMaterialSource);
    planet->BorderMaterial->SetTexture("_CountryColor", planet->CountryPalette);
    planet->SecondBorderMaterial->SetTexture("_CountryColor", planet->CountryPalette);
    _materials = {planet->BorderMaterial, planet->SecondBorderMaterial};
}

void MeshImporterComponent::Load(PlanetSystem* planet)
{
    engine::Engine& engine = planet->GetEngine();
    auto& rs = engine.System<engine::render::RenderSystem>();
    LoadPlanetMeshes(planet);
    _countryHolder = Countries::CountryHolder::Load(engine.GetAssets(), CountriesPath());

    engine::GameObject& root = planet->Owner();
    if (engine::GameObject* old = root.FindChild("Borders"))
    {
        // The old object is renamed first so that the name "Borders" belongs to the new one even
        // if the old is still present for a while.
        old->SetName(old->Name() + "_TO_REMOVE");
        planet->DestroyObject(old);
    }
    engine::GameObject* borders = engine.CreateObject("Borders", &root);

    planet->CountryBorders.clear();
    planet->Countries = _countryHolder->Countries();
    planet->Regions.clear();
    // Flattens the regions country by country, the same order in which the loop below creates
    // their borders.
    for (auto& c : planet->Countries)
        planet->Regions.insert(planet->Regions.end(), c->Regions().begin(), c->Regions().end());
    MakeMaterials(planet);

    // Border meshes are named by region key; every level lists the same regions in the same order.
    std::vector<std::vector<std::string>> levels;
    // The first level's names are searched for each region and the position found is used in the
    // other levels. A region third in the first folder takes the third mesh of every other one;
    // names there are not compared, so the folders must list regions alike.
    for (auto& lod : _LODLevels)
        levels.push_back(engine.GetAssets().ListFolder(BordersPath(lod)));
    std::vector<std::string> firstLevel;
    if (!levels.empty())
        for (auto& path : levels.front())
            firstLevel.push_back(FileName(path));

    const float countryCount = float(planet->Countries.size());
    for (size_t c = 0; c < planet->Countries.size(); ++c)
    {
        const auto& country = planet->Countries[c];
        // The country's place along the palette, from 0 up to but not including 1. With four
        // countries the second gets 1 / 4 = 0.25. The order of planet->Countries therefore has to
        // match the palette.
        const glm::vec2 index{float(c) / countryCount, 0.0f};
        for (auto& region : country->Regions())
        {
            auto at = std::find(firstLevel.begin(), firstLevel.end(), region->Key());
            // An empty or absent first level ends here as well, for the first region looked up.
            if (at == firstLevel.end())
                throw std::runtime_error("No border mesh for region " + region->Key() + " in " +
                                         BordersPath(_LODLevels.empty() ? "" : _LODLevels.front()));
            const size_t position = size_t(at - firstLevel.begin());
            std::vector<std::shared_ptr<Mesh>> meshes;
            for (size_t l = 0; l < levels.size(); ++l)
            {
                const auto& level = levels[l];
                // An empty folder is a level left out; a shorter one is a broken asset.
                if (level.empty())
                {
                    // The null keeps later levels at their own index in the group.
                    meshes.push_back(nullptr);
                    continue;
                }
                if (level.size() <= position)
                    throw std::runtime_error("No border mesh for region " + region->Key() + " in " +
                                             BordersPath(_LODLevels[l]) + " (it holds " +
                                             std::to_string(level.size()) + " meshes, " +
                                             BordersPath(_LODLevels.front()) + " holds " +
                                             std::to_string(firstLevel.size()) + ")");
                auto copy = std::make_shared<Mesh>(*rs.LoadMesh(level[position]));
                // Every vertex gets the same coordinate, so the whole fill reads a single palette
                // colour. This overwrites the second UV set of the copy.
                copy->Uv2.assign(copy->Positions.size(), index);
                meshes.push_back(std::move(copy));
            }

            // A prefab brings its own components, which is why the renderer and collider below are
            // added only when absent.
            engine::GameObject* object = _borderPrefab.empty() ? engine.CreateObject(region->Key(), borders)
                                                               : engine.Instantiate(_borderPrefab, borders);
            object->SetName(region->Key());
            auto* group = object->AddComponent<CountryBorderGroup>();
            group->Initialize(std::move(meshes));
            group->COUNTRY_KEY = country->Key();
            group->REGION_KEY = region->Key();
            auto* renderer = object->GetComponent<engine::render::MeshRenderer>();
            if (!renderer) renderer = object->AddComponent<engine::render::MeshRenderer>();
            // All borders share this one material, so a change to it shows on every region at
            // once.
            renderer->Materials = {planet->BorderMaterial};
            // Hundreds of small fills of one material: the window draws them in a few calls.
            renderer->Batched = true;
            if (_createPhysics && !object->GetComponent<engine::MeshCollider>())
                object->AddComponent<engine::MeshCollider>();
            group->SubloadInit({renderer});
            planet->CountryBorders.push_back(group);
        }
    }
    // Set only after every border exists; an exception above skips it.
    planet->Initialized = true;
    engine::Log::Info("Planet " + _planetName + ": " + std::to_string(planet->Countries.size()) +
                      " countries and " + std::to_string(planet->Regions.size()) + " regions loaded");
}
} // namespace Tavrin::Gameplay::Planet
