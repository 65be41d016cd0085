#pragma once
// The countries asset: every country with its regions, armies and buildings as the planet tool built
// them. A JSON file with the small fields, plus a binary sidecar with the outline points and the
// planet-mesh vertex indices (see docs/planet-format.md). Play only ever sees deep copies.
#include "engine/Assets.h"
#include "world/model/Country.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Countries
{
class CountryHolder : public engine::DataAsset
{
    ENGINE_TYPE(CountryHolder, engine::DataAsset)
public:
    static constexpr const char* UNDEFINED = "UNDEFINED";

    // Reads "<path>.json" and its sidecar; throws engine::AssetError naming the path when either is
    // missing or malformed.
    static std::shared_ptr<CountryHolder> Load(engine::Assets& assets, const std::string& path);

    // Fresh deep copies on every read.
    CountryList Countries() const;
    // The asset's own regions, in country order (tools only).
    RegionList Regions() const;
    // Replaces the content with deep copies (tools only); the country named "UNDEFINED" gets that key.
    void SetCountries(const CountryList& countries);

private:
    std::vector<std::shared_ptr<Country>> _countries;
};
} // namespace Tavrin::Gameplay::Countries
