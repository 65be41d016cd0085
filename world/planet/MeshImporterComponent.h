#pragma once
// The first planet component: loads the countries asset, makes the live world model out of it and
// creates one border object per region under the planet's "Borders" child: its meshes per level of detail
// with the owner's index in uv2, a renderer with the border material and, for taps and the camera's
// sub-load volume, a mesh collider.
#include "world/model/CountryHolder.h"
#include "world/planet/PlanetComponents.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::render
{
class Material;
}

namespace Tavrin::Gameplay::Planet
{
class MeshImporterComponent : public IPlanetComponentInit
{
    ENGINE_TYPE(MeshImporterComponent, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override { Load(planet); }
    void Load(PlanetSystem* planet);

    // A fresh deep copy of the asset: the registry's untouched start state.
    Countries::CountryList StartCountries() const;

    std::string CountriesPath() const { return "Planets/" + _planetName + "/LOD0/CountriesData"; }
    std::string BordersPath(const std::string& lod) const
    {
        return "Planets/" + _planetName + "/" + lod + "/Borders";
    }

    // Scene data.
    bool _createPhysics = true;
    std::string _planetName = "Earth";
    // Template of a border object; a plain object when empty.
    std::string _borderPrefab;
    std::vector<std::string> _LODLevels{"LOD0", "LOD1"};
    // Material asset paths.
    std::string _bordersMaterialSource;
    std::string _secondMaterialSource;
    std::string InvisibleMaterial;
    bool InvisibleMode = false;

    const std::vector<std::shared_ptr<engine::render::Material>>& Materials() const { return _materials; }

private:
    void LoadPlanetMeshes(PlanetSystem* planet);
    void MakeMaterials(PlanetSystem* planet);

    std::shared_ptr<Countries::CountryHolder> _countryHolder;
    std::vector<std::shared_ptr<engine::render::Material>> _materials;
};
} // namespace Tavrin::Gameplay::Planet
