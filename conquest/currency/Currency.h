#pragma once
// Currencies: their types, amounts and display data.
#include "engine/Assets.h"
#include "framework/economy/BigNumber.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Currency
{
using Tavrin::Gameplay::Base::BigNumber;

// Also the index of the currency's slot in the wallet.
enum class ResourceType : int
{
    Soft = 0,
    Hard = 1,
    Advertise_skip = 2
};
inline constexpr int RESOURCE_TYPE_COUNT = 3;

class ResourceValue
{
public:
    ResourceValue() = default;
    ResourceValue(Currency::ResourceType type, BigNumber value) : resourceType(type), value(std::move(value))
    {
    }
    Currency::ResourceType ResourceType() const { return resourceType; }
    const BigNumber& Value() const { return value; }
    BigNumber& Value() { return value; }
    // A negative amount is stored as zero.
    void SetValue(BigNumber v);
    bool operator==(const ResourceValue& o) const
    {
        return resourceType == o.resourceType && value == o.value;
    }
    // Combines the type with the number as == compares it (whole amounts below 1000), so equal values
    // hash alike.
    std::size_t Hash() const;

private:
    Currency::ResourceType resourceType = Currency::ResourceType::Soft;
    BigNumber value;
};

// A currency's display data (an asset of the "GameResources" folder).
class Resource : public engine::DataAsset
{
    ENGINE_TYPE(Resource, engine::DataAsset)
public:
    static constexpr const char* FOLDER = "GameResources";
    void BindFields(engine::FieldReader& r) override;

    Currency::ResourceType ResourceType() const { return resourceType; }
    const std::string& DisplayName() const { return displayName; }
    const std::string& SingleSprite() const { return singleSprite; }
    const std::string& SmallSprite() const { return smallSprite; }
    const std::string& MediumSprite() const { return mediumSprite; }
    const std::string& BigSprite() const { return bigSprite; }
    int GlyphIndex() const { return glyphIndex; }
    // The tag that puts the currency's icon into a text.
    std::string Icon() const { return "<sprite=" + std::to_string(glyphIndex) + ">"; }

    // The first asset of that type in "GameResources", cached per type; null when there is none.
    static std::shared_ptr<Resource> GetResource(Currency::ResourceType type);

private:
    Currency::ResourceType resourceType = Currency::ResourceType::Soft;
    std::string displayName;
    std::string singleSprite, smallSprite, mediumSprite, bigSprite;
    int glyphIndex = 0;
};
} // namespace Tavrin::Gameplay::Currency

template <> struct std::hash<Tavrin::Gameplay::Currency::ResourceValue>
{
    std::size_t operator()(const Tavrin::Gameplay::Currency::ResourceValue& v) const noexcept
    {
        return v.Hash();
    }
};
