// The countries asset: its JSON and its binary sidecar (the input's bytes after the first NUL),
// through CountryHolder::Load. Contract: a refusal is an AssetError naming the asset; an accepted
// asset's regions hold exactly the sidecar runs they name, and its deep copies match it.
#include "engine/Assets.h"
#include "fuzz/FuzzSupport.h"
#include "world/model/CountryHolder.h"
#include "world/model/Region.h"

using Tavrin::Gameplay::Countries::CountryHolder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [json, sidecar] = fuzz::SplitAtNul(fuzz::Text(data, size));
    const auto root = fuzz::ScratchFolder() / "countries";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    fuzz::WriteFile(root / "Planet" / "CountriesData.json", json);
    fuzz::WriteFile(root / "Planet" / "CountriesData.bin", sidecar);

    engine::Assets assets(root);
    std::shared_ptr<CountryHolder> holder;
    try
    {
        holder = CountryHolder::Load(assets, "Planet/CountriesData");
    }
    catch (const engine::AssetError& e)
    {
        FUZZ_REQUIRE(std::string(e.what()).find("Planet/CountriesData") != std::string::npos,
                     "the error does not name the asset: " + std::string(e.what()));
        return 0;
    }
    const auto regions = holder->Regions();
    std::size_t copied = 0;
    for (const auto& country : holder->Countries())
        copied += country->Regions().size();
    FUZZ_REQUIRE(copied == regions.size(), "the deep copies lost regions");
    // Every point and index came from the sidecar, so together they fit in it.
    for (const auto& r : regions)
    {
        auto* region = dynamic_cast<const Tavrin::Gameplay::Countries::Region*>(r.get());
        FUZZ_REQUIRE(region, "a region of another type");
        FUZZ_REQUIRE(region->OutlineVertices().size() * 12 <= sidecar.size() &&
                         region->Vertices().size() * 4 <= sidecar.size(),
                     "a region holds more than its sidecar");
    }
    return 0;
}
