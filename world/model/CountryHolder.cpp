/*
 * Loads the countries asset into model objects and hands out copies of them. Load parses the JSON,
 * reads the sidecar once, and builds each country region by region, with every region copying its
 * runs of points and indices out of the shared sidecar bytes. The sidecar's total size is checked
 * first and each run is then checked against the counts in its header, so the later copies need no
 * checks of their own. Countries and SetCountries deep-copy in both directions, while Regions
 * shares the stored objects.
 */
#include "world/model/CountryHolder.h"

#include "world/model/Region.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace Tavrin::Gameplay::Countries
{
ENGINE_REGISTER(CountryHolder, "Tavrin.Gameplay.Countries.CountryHolder")

namespace
{
constexpr char BINARY_MAGIC[4] = {'G', 'K', 'C', 'D'};
constexpr std::uint32_t BINARY_VERSION = 1;
// Four magic bytes, then version, point count and index count at 4 bytes each: 4 + 3 * 4 = 16.
constexpr size_t HEADER_SIZE = 16;

std::uint32_t ReadU32(const unsigned char* p)
{
    // Lowest byte first whatever the host's byte order: 01 02 00 00 gives 1 + 2 * 256 = 513. Each
    // byte is widened before its shift, as a shift by 24 could overflow a signed int.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The sidecar: magic, version, point count, index count, then the points (3 floats each) and the indices.
struct Sidecar
{
    std::vector<unsigned char> Bytes;
    std::uint32_t Points = 0;
    std::uint32_t Indices = 0;

    const unsigned char* PointData() const { return Bytes.data() + HEADER_SIZE; }
    // A point takes 3 * 4 = 12 bytes, so with 2 points the indices start at byte 16 + 24 = 40.
    const unsigned char* IndexData() const { return PointData() + size_t(Points) * 12; }
};

Sidecar ReadSidecar(const std::filesystem::path& file, const std::string& path)
{
    Sidecar s;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw engine::AssetError("Countries asset " + path + ": cannot read " + file.string());
    s.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The size test must come first: it keeps the magic and version reads inside a file shorter
    // than the header.
    if (s.Bytes.size() < HEADER_SIZE || std::memcmp(s.Bytes.data(), BINARY_MAGIC, 4) != 0 ||
        ReadU32(s.Bytes.data() + 4) != BINARY_VERSION)
        throw engine::AssetError("Countries asset " + path + ": " + file.string() +
                                 " is not a countries sidecar");
    s.Points = ReadU32(s.Bytes.data() + 8);
    s.Indices = ReadU32(s.Bytes.data() + 12);
    // The length must match exactly: 2 points and 3 indices need 16 + 24 + 12 = 52 bytes. Both
    // counts are widened to size_t before they are multiplied.
    if (s.Bytes.size() != HEADER_SIZE + size_t(s.Points) * 12 + size_t(s.Indices) * 4)
        throw engine::AssetError("Countries asset " + path + ": " + file.string() + " has the wrong size");
    return s;
}

glm::vec3 Vec3(const nlohmann::json& j)
{
    // A missing or non-numeric element throws a JSON exception, which Load turns into an
    // AssetError; elements after the third are ignored.
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

// {"offset", "count"} of a run in the sidecar, checked against its length without overflow: a
// negative, fractional or huge number is refused, never wrapped.
std::pair<size_t, size_t> Span(const nlohmann::json& j, std::uint32_t length, const std::string& path)
{
    auto whole = [&](const char* name) -> std::uint64_t
    {
        const nlohmann::json& v = j.at(name);
        if (!v.is_number_unsigned())
            throw engine::AssetError("Countries asset " + path + ": a region's \"" + name + "\" is " +
                                     v.dump() + ", not a whole number from 0");
        return v.get<std::uint64_t>();
    };
    const std::uint64_t offset = whole("offset");
    const std::uint64_t count = whole("count");
    // The offset is tested first so that the subtraction cannot wrap. With length 10 and offset 8,
    // a count of 2 passes and 3 is refused; offset 10 with count 0 is a valid empty run.
    if (offset > length || count > length - offset)
        throw engine::AssetError("Countries asset " + path + ": a region runs past the end of its sidecar");
    return {size_t(offset), size_t(count)};
}

// A level, or 0 when absent. A number beyond int (1e110 say) is refused: converting it is undefined.
int Level(const nlohmann::json& j, const char* name, const std::string& path)
{
    const auto it = j.find(name);
    if (it == j.end()) return 0;
    if (it->is_number_integer() || it->is_number_unsigned())
    {
        // Unsigned values are compared as unsigned, since one above the signed 64-bit range would
        // turn negative when read as signed and could slip under the upper limit.
        if (it->is_number_unsigned()
                ? it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                : (it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                   it->get<std::int64_t>() <= std::numeric_limits<int>::max()))
            return int(it->get<std::int64_t>());
    }
    else if (it->is_number_float())
    {
        const double d = it->get<double>();
        // A fraction within range is accepted and cut toward zero, so 2.7 becomes 2.
        if (std::isfinite(d) && d >= double(std::numeric_limits<int>::min()) &&
            d <= double(std::numeric_limits<int>::max()))
            return int(d);
    }
    else
        return it->get<int>(); // the library's own type error
    throw engine::AssetError("Countries asset " + path + ": \"" + name + "\" is " + it->dump() +
                             ", beyond the levels a unit can have");
}

std::shared_ptr<Region> ReadRegion(const nlohmann::json& j, const Sidecar& bin, const std::string& path)
{
    auto region = std::make_shared<Region>(j.at("_regionKey").get<std::string>());
    region->SetName(j.value("_regionName", std::string()));
    region->SetMaxLevels(Level(j, "_maxBuildingsLevel", path), Level(j, "_maxArmiesLevel", path));
    region->SetMiddlePosition(Vec3(j.at("_middlePosition")));

    auto [pointOffset, pointCount] = Span(j.at("_outlineVertices"), bin.Points, path);
    auto& outline = region->MutableOutline();
    outline.resize(pointCount);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (pointCount) std::memcpy(outline.data(), bin.PointData() + pointOffset * 12, pointCount * 12);

    auto [indexOffset, indexCount] = Span(j.at("_regionVertices"), bin.Indices, path);
    auto& vertices = region->MutableVertices();
    vertices.resize(indexCount);
    // Indices are decoded one at a time because they are stored lowest byte first and the region
    // keeps them as int.
    for (size_t i = 0; i < indexCount; ++i)
        vertices[i] = int(ReadU32(bin.IndexData() + (indexOffset + i) * 4));

    // The array must be present, though it may be empty; at() throws when the key is missing. The
    // same holds for the armies below.
    for (auto& b : j.at("_buildings"))
    {
        // Stays empty when the transform is absent or null; once present, it needs all three of
        // its vectors.
        std::optional<TransformData> transform;
        if (auto t = b.find("_transformData"); t != b.end() && !t->is_null())
            transform = TransformData(Vec3(t->at("Position")), Vec3(t->at("Rotation")), Vec3(t->at("Scale")));
        auto building = std::make_shared<Building>(b.at("_key").get<std::string>(),
                                                   b.value("_modelKey", std::string()), transform);
        building->SetLevel(Level(b, "_level", path));
        region->AddBuilding(std::move(building));
    }
    for (auto& a : j.at("_armies"))
    {
        auto army = std::make_shared<Army>(a.at("_key").get<std::string>());
        army->SetLevel(Level(a, "_level", path));
        region->AddArmy(std::move(army));
    }
    return region;
}
} // namespace

static_assert(sizeof(glm::vec3) == 12, "outline points are copied as three packed floats");

std::shared_ptr<CountryHolder> CountryHolder::Load(engine::Assets& assets, const std::string& path)
{
    const std::filesystem::path file = assets.Resolve(path);
    if (file.empty()) throw engine::AssetError("Countries asset " + path + " is not found");
    auto holder = std::make_shared<CountryHolder>();
    try
    {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened yields no input, so it ends as a parse error and is
        // reported as malformed.
        const nlohmann::json j = nlohmann::json::parse(in);
        // The sidecar's name is taken relative to the folder of the JSON file, not to the asset
        // root.
        const Sidecar bin = ReadSidecar(file.parent_path() / j.at("binary").get<std::string>(), path);
        for (auto& c : j.at("_countries"))
        {
            auto country = std::make_shared<Country>(c.at("_countryName").get<std::string>(),
                                                     c.at("_countryKey").get<std::string>(),
                                                     c.value("_countryFlag", std::string()));
            // The key may be set before the regions exist, because it is matched against them only
            // when Capital() is called.
            country->SetCapitalKey(c.value("_capitalKey", std::string()));
            // A colour with three components gets alpha 1; without a colour entry the country
            // keeps its default.
            if (auto color = c.find("_color"); color != c.end())
                country->SetColor({color->at(0).get<float>(), color->at(1).get<float>(),
                                   color->at(2).get<float>(),
                                   color->size() > 3 ? color->at(3).get<float>() : 1.f});
            country->SetMiddlePosition(Vec3(c.at("_middlePosition")));
            for (auto& r : c.at("_countryRegions"))
                country->AddRegion(ReadRegion(r, bin, path));
            holder->_countries.push_back(std::move(country));
        }
    }
    catch (const engine::AssetError&)
    {
        // These errors already name the asset, so they pass unchanged instead of being wrapped as
        // malformed below.
        throw;
    }
    catch (const std::exception& e)
    {
        throw engine::AssetError("Countries asset " + path + " is malformed: " + e.what());
    }
    return holder;
}

CountryList CountryHolder::Countries() const
{
    CountryList out;
    out.reserve(_countries.size());
    for (auto& c : _countries)
        out.push_back(Country::CopyFrom(*c));
    return out;
}

RegionList CountryHolder::Regions() const
{
    RegionList out;
    // The pointers are shared, so changing a returned region changes the asset's content.
    for (auto& c : _countries)
        out.insert(out.end(), c->Regions().begin(), c->Regions().end());
    return out;
}

void CountryHolder::SetCountries(const CountryList& countries)
{
    _countries.clear();
    // Entries that are not Country objects are skipped, since CopyFrom needs the concrete type.
    for (auto& c : countries)
        if (auto* country = dynamic_cast<const Country*>(c.get()))
        {
            auto copy = Country::CopyFrom(*country);
            // UpdateValues takes its strings by value, so the country's own name can be passed
            // back as both name and key.
            if (copy->Name() == UNDEFINED) copy->UpdateValues(copy->Name(), copy->Name(), copy->Flag());
            _countries.push_back(std::move(copy));
        }
}
} // namespace Tavrin::Gameplay::Countries
