#pragma once
// Balance data of the army and building types, and the dress of the capital globkins. Sprites and
// object templates are asset paths.
#include "engine/Assets.h"
#include "engine/Math.h"
#include "framework/economy/Progression.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
// Armies and buildings alike, for the upgrade rules and the heads-up display.
class IGenerationData
{
public:
    virtual ~IGenerationData() = default;
    virtual const std::string& Icon() const = 0;
    virtual const std::string& DisplayName() const = 0;
    virtual int MaxLevel() const = 0;
    virtual float GetPrice(int level) const = 0;
};

class GenerationArmyData : public engine::DataAsset, public IGenerationData
{
    ENGINE_TYPE(GenerationArmyData, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    const std::string& Icon() const override { return _icon; }
    const std::string& Key() const { return _key; }
    const std::string& DisplayName() const override { return _displayName; }
    // The sprite tag shown in texts, e.g. "<sprite=3>".
    const std::string& GlyphSprite() const { return _Glyphindex; }
    int MaxLevel() const override { return _maxLevel; }
    int Power() const { return _power; }
    float GetPrice(int level) const override { return _price.GetValue(float(level)); }

private:
    std::string _icon;
    std::string _key;
    std::string _displayName;
    std::string _Glyphindex;
    int _maxLevel = 0;
    int _power = 1;
    Base::Progression _price;
};

class GenerationBuildingData : public engine::DataAsset, public IGenerationData
{
    ENGINE_TYPE(GenerationBuildingData, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    const std::string& Icon() const override { return _icon; }
    const std::string& GlyphSprite() const { return _Glyphindex; }
    const std::string& Key() const { return _key; }
    const std::string& DisplayName() const override { return _displayName; }
    int MaxLevel() const override { return _maxLevel; }
    const std::vector<std::string>& Prefabs() const { return _prefabs; }
    // The model of that name (a template's file name); the first model for an empty name; "" when none.
    std::string GetPrefab(const std::string& name) const;
    float GetPrice(int level) const override { return _price.GetValue(float(level)); }
    // Soft currency per second.
    float GetIncome(int level) const { return _income.GetValue(float(level)); }

private:
    std::string _icon;
    std::string _smallicon;
    std::string _Glyphindex;
    std::string _key;
    std::string _displayName;
    int _maxLevel = 0;
    std::vector<std::string> _prefabs;
    Base::Progression _price;
    Base::Progression _income;
};

class GenerationCountry
{
public:
    void BindFields(engine::FieldReader& r);
    std::string Name;
    std::string Flag;
    engine::Color CountryColor;
    std::string FaceMaterial;
    std::string HatPrefab;
};

class GenerationCountryPack : public engine::DataAsset
{
    ENGINE_TYPE(GenerationCountryPack, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    std::vector<GenerationCountry> Countries;
};
} // namespace Tavrin::Gameplay::Planet
