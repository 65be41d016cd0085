/*
 * Binds the serialized fields of the army, building and country-dress assets to their members, and
 * looks up building models by name. The strings given to Field are the names used in the asset
 * data, so renaming one cuts it off from existing assets.
 */
#include "world/model/GenerationData.h"

#include "engine/Fields.h"

#include <filesystem>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(GenerationArmyData, "Tavrin.Gameplay.Planet.GenerationArmyData")
ENGINE_REGISTER(GenerationBuildingData, "Tavrin.Gameplay.Planet.GenerationBuildingData")
ENGINE_REGISTER(GenerationCountryPack, "Tavrin.Gameplay.Planet.GenerationCountryPack")

void GenerationArmyData::BindFields(engine::FieldReader& r)
{
    // The base class binds its own fields first; without this call they would not be read.
    engine::DataAsset::BindFields(r);
    r.Field("_icon", _icon);
    r.Field("_key", _key);
    r.Field("_displayName", _displayName);
    r.Field("_Glyphindex", _Glyphindex);
    r.Field("_maxLevel", _maxLevel);
    r.Field("_power", _power);
    r.Field("_price", _price);
}

void GenerationBuildingData::BindFields(engine::FieldReader& r)
{
    engine::DataAsset::BindFields(r);
    r.Field("_icon", _icon);
    r.Field("_smallicon", _smallicon);
    r.Field("_Glyphindex", _Glyphindex);
    r.Field("_key", _key);
    r.Field("_displayName", _displayName);
    r.Field("_maxLevel", _maxLevel);
    r.Field("_prefabs", _prefabs);
    r.Field("_price", _price);
    r.Field("_income", _income);
}

std::string GenerationBuildingData::GetPrefab(const std::string& name) const
{
    if (_prefabs.empty()) return "";
    // An empty name selects the default model, which makes the order of the list matter.
    if (name.empty()) return _prefabs.front();
    for (auto& p : _prefabs)
    {
        // "Buildings/city.prefab" is the model "city"
        std::string stem = std::filesystem::path(p).filename().string();
        // Cuts at the first dot, so "city.big.prefab" also gives "city"; a name without a dot is
        // kept whole.
        stem = stem.substr(0, stem.find('.'));
        // The comparison is exact and case-sensitive, and the first match wins. The full asset
        // path is returned, not the stem.
        if (stem == name) return p;
    }
    return "";
}

void GenerationCountry::BindFields(engine::FieldReader& r)
{
    // A plain nested record rather than an asset of its own, so there is no base class to bind.
    r.Field("Name", Name);
    r.Field("Flag", Flag);
    r.Field("CountryColor", CountryColor);
    r.Field("FaceMaterial", FaceMaterial);
    r.Field("HatPrefab", HatPrefab);
}

void GenerationCountryPack::BindFields(engine::FieldReader& r)
{
    engine::DataAsset::BindFields(r);
    r.Field("Countries", Countries);
}
} // namespace Tavrin::Gameplay::Planet
