/*
 * Checks how a CountryHolder turns a countries asset, a JSON file naming a binary sidecar, into
 * countries, regions and units. Two tests read the shared fixture, one for the loaded values and
 * one for the independence of the copies handed out, and a third fills a holder by hand through
 * SetCountries. The other three write small assets into a temporary folder, load them with
 * CountryHolder::Load and compare the text of the AssetError, where an empty string stands for a
 * load that went through.
 */
#include "world/model/CountryHolder.h"

#include "engine/testing/TestEngine.h"
#include "world/model/Region.h"
#include "world/tests/PlanetFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Tavrin::Gameplay::Countries;
using world_test::FIXTURE_COUNTRIES;

TEST(CountryHolderTest, LoadsCountriesRegionsUnitsAndSidecarData)
{
    engine::Assets assets(GLOBKINS_TEST_DATA_DIR);
    auto holder = CountryHolder::Load(assets, FIXTURE_COUNTRIES);
    auto countries = holder->Countries();
    // An ASSERT, because the checks after it index the list and a short one must end the test
    // here.
    ASSERT_EQ(countries.size(), 4u);
    auto& alpha = dynamic_cast<Country&>(*countries[0]);
    EXPECT_EQ(alpha.Key(), "AAA");
    EXPECT_EQ(alpha.Name(), "Alpha");
    EXPECT_EQ(alpha.Flag(), "Planets/Fixture/Flags/AAA");
    EXPECT_FLOAT_EQ(alpha.Color().g, 0.42f);
    // The capital is not Alpha's first region, so the fallback to the first region, which Country
    // uses when its key finds nothing, could not give this answer.
    EXPECT_EQ(alpha.Capital()->Key(), "R_AAA-2");
    ASSERT_EQ(alpha.Regions().size(), 2u);

    auto& north = dynamic_cast<Region&>(*alpha.Regions()[0]);
    EXPECT_EQ(north.Name(), "North March");
    EXPECT_EQ(north.MaxArmiesLevel(), 50);
    ASSERT_EQ(north.Armies().size(), 3u);
    EXPECT_EQ(north.Armies()[0]->Key(), "infantry");
    EXPECT_EQ(north.Armies()[0]->Level(), 5);
    EXPECT_EQ(north.Armies()[2]->Key(), "aviation");
    ASSERT_EQ(north.Buildings().size(), 2u);
    auto& city = dynamic_cast<Building&>(*north.Buildings()[0]);
    EXPECT_EQ(city.ModelKey(), "city");
    ASSERT_TRUE(city.TransformData());
    EXPECT_EQ(city.TransformData()->Scale, glm::vec3(1));
    EXPECT_EQ(north.OutlineVertices().size(), 4u);
    // Outline points lie on the unit sphere; in floats the length is seldom exactly 1, hence the
    // tolerance.
    EXPECT_NEAR(glm::length(north.OutlineVertices()[0]), 1.f, 1e-5f);
    EXPECT_EQ(north.Vertices(), (std::vector<int>{0, 1, 2}));
    auto& east = dynamic_cast<Region&>(*alpha.Regions()[1]);
    EXPECT_EQ(east.Vertices(), (std::vector<int>{3, 4, 5}));

    EXPECT_TRUE(countries[3]->Regions().empty());
    EXPECT_EQ(countries[3]->Key(), CountryHolder::UNDEFINED);
    // The undefined country at index 3 has no regions, so these five belong to the first three
    // countries, two of them to Alpha.
    EXPECT_EQ(holder->Regions().size(), 5u);
}

TEST(CountryHolderTest, EveryReadIsAFreshDeepCopy)
{
    engine::Assets assets(GLOBKINS_TEST_DATA_DIR);
    auto holder = CountryHolder::Load(assets, FIXTURE_COUNTRIES);
    auto first = holder->Countries();
    // The first copy is changed at two depths, a unit's level and the list of regions. A shallow
    // copy would share one or the other with the holder, and the second read would show the
    // change.
    first[0]->Regions()[0]->Armies()[0]->SetLevel(40);
    first[0]->RemoveRegion(first[0]->Regions()[1].get());
    auto second = holder->Countries();
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(second[0]->Regions().size(), 2u);
    EXPECT_EQ(second[0]->Regions()[0]->Armies()[0]->Level(), 5);
    EXPECT_EQ(holder->Regions()[0]->Armies()[0]->Level(), 5);
}

TEST(CountryHolderTest, SetCountriesKeysTheUndefinedCountryByName)
{
    // The constructor takes the name before the key, so this country is named UNDEFINED but keyed
    // "something".
    auto undefined = std::make_shared<Country>("UNDEFINED", "something", "");
    auto other = std::make_shared<Country>("Other", "OTH", "");
    CountryHolder holder;
    holder.SetCountries({undefined, other});
    auto copies = holder.Countries();
    EXPECT_EQ(copies[0]->Key(), "UNDEFINED");
    EXPECT_EQ(copies[1]->Key(), "OTH");
    // The key is replaced on the holder's copy; the caller's object keeps its own.
    EXPECT_EQ(undefined->Key(), "something");
}

TEST(CountryHolderTest, BrokenAssetsFailNamingThePath)
{
    engine::testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "P");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the next load reads it.
    auto write = [&](const char* name, const std::string& text)
    { std::ofstream(dir.Path() / "P" / name, std::ios::binary) << text; };
    engine::Assets assets(dir.Path());
    // Gives the message of the AssetError, or an empty string when the load succeeds; another type
    // of exception escapes and fails the test. A search in the empty string finds nothing, so the
    // checks for a message also fail if a broken asset loads.
    auto failure = [&]() -> std::string
    {
        try
        {
            CountryHolder::Load(assets, "P/CountriesData");
        }
        catch (const engine::AssetError& e)
        {
            return e.what();
        }
        return "";
    };

    EXPECT_NE(failure().find("P/CountriesData"), std::string::npos) << "missing";
    write("CountriesData.json", R"({"binary": "CountriesData.bin", "_countries": []})");
    EXPECT_NE(failure().find("P/CountriesData"), std::string::npos) << "no sidecar";
    // The four opening letters alone fall short of the 16-byte header, so they do not pass as a
    // sidecar.
    write("CountriesData.bin", "GKCD");
    EXPECT_NE(failure().find("not a countries sidecar"), std::string::npos);
    // The length 16 is needed because the literal holds zero bytes; without it the string would
    // end after five characters. The second number after the letters is the count of points, here
    // 1, and the third the count of indices, here 0, each in four bytes with the lowest first.
    std::string header("GKCD\1\0\0\0\1\0\0\0\0\0\0\0", 16);
    write("CountriesData.bin", header);
    EXPECT_NE(failure().find("wrong size"), std::string::npos);
    // One point takes three four-byte floats, so 16 + 12 bytes is exactly the size the header
    // announces.
    write("CountriesData.bin", header + std::string(12, '\0'));
    EXPECT_EQ(failure(), "");
    // The sidecar on disk still holds one point, so an outline of 2 points from offset 0 ends
    // beyond it.
    write("CountriesData.json",
          R"({"binary": "CountriesData.bin", "_countries": [{"_countryName": "A", "_countryKey": "A",
        "_middlePosition": [1, 0, 0], "_countryRegions": [{"_regionKey": "R", "_middlePosition": [1, 0, 0],
        "_outlineVertices": {"offset": 0, "count": 2}, "_regionVertices": {"offset": 0, "count": 0},
        "_buildings": [], "_armies": []}]}]})");
    EXPECT_NE(failure().find("past the end"), std::string::npos);
    write("CountriesData.json", "{ nope");
    EXPECT_NE(failure().find("malformed"), std::string::npos);
}

// A sidecar of one point and one index; a region's run that is negative, fractional or wraps past
// the end is refused before anything is read.
TEST(CountryHolderTest, RangesThatWrapOrGoNegativeAreRefused)
{
    engine::testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "P");
    std::ofstream(dir.Path() / "P" / "CountriesData.bin", std::ios::binary)
        << std::string("GKCD\1\0\0\0\1\0\0\0\1\0\0\0", 16) + std::string(16, '\0');
    engine::Assets assets(dir.Path());
    // With one item of each kind, a valid run has offset + count of at most 1; an empty run at
    // offset 1 sits right at the end and is allowed. 18446744073709551615 is the largest 64-bit
    // number: adding a count of 2 wraps round to 1, which a plain check of the sum would accept.
    // With -4 and 4 the sum is 0, so the offset has to be judged by itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"offset": 0, "count": 1})", ""},
        {R"({"offset": 1, "count": 0})", ""},
        {R"({"offset": -1, "count": 1})", "not a whole number"},
        {R"({"offset": 1, "count": -1})", "not a whole number"},
        {R"({"offset": -4, "count": 4})", "not a whole number"},
        {R"({"offset": 0.5, "count": 0})", "not a whole number"},
        {R"({"offset": 18446744073709551615, "count": 2})", "past the end"},
        {R"({"offset": 1, "count": 18446744073709551615})", "past the end"},
        {R"({"offset": 2, "count": 0})", "past the end"},
        {R"({"offset": "0", "count": 0})", "not a whole number"},
    };
    for (const auto& [span, error] : cases)
        for (const char* field : {"_outlineVertices", "_regionVertices"})
        {
            // The other field gets an empty run, so a range error can come only from the field
            // under test.
            const std::string other =
                std::string(field) == "_outlineVertices" ? "_regionVertices" : "_outlineVertices";
            // Each pass overwrites the same file under the same Assets object, so the load has to
            // read it again rather than reuse an earlier result.
            std::ofstream(dir.Path() / "P" / "CountriesData.json", std::ios::binary)
                << R"({"binary": "CountriesData.bin", "_countries": [{"_countryName": "A", "_countryKey": "A",
                "_middlePosition": [1, 0, 0], "_countryRegions": [{"_regionKey": "R", "_middlePosition": [1, 0, 0], ")"
                << field << "\": " << span << ", \"" << other << R"(": {"offset": 0, "count": 0},
                "_buildings": [], "_armies": []}]}]})";
            std::string what;
            try
            {
                CountryHolder::Load(assets, "P/CountriesData");
            }
            catch (const engine::AssetError& e)
            {
                what = e.what();
            }
            if (error.empty())
                EXPECT_EQ(what, "") << field << " " << span;
            else
            {
                EXPECT_NE(what.find(error), std::string::npos) << field << " " << span << ": " << what;
                EXPECT_NE(what.find("P/CountriesData"), std::string::npos) << what;
            }
        }
}

// Levels are ints: a number beyond them is refused, not converted (the conversion is undefined).
TEST(CountryHolderTest, LevelsBeyondAnIntAreRefused)
{
    engine::testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "P");
    std::ofstream(dir.Path() / "P" / "CountriesData.bin", std::ios::binary)
        << std::string("GKCD\1\0\0\0\0\0\0\0\0\0\0\0", 16);
    engine::Assets assets(dir.Path());
    // The limits are those of a 32-bit int: 2147483647 is the largest value, 2147483648 the first
    // one over, and -2147483649 is one below the smallest. 2.9 is accepted although it is not
    // whole; the test does not look at the level it becomes. Cut to its low 32 bits,
    // 18446744073709551615 would pass for -1.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"3", true},
        {"2.9", true},
        {"-1", true},
        {"2147483647", true},
        {"1e110", false},
        {"-1e110", false},
        {"2147483648", false},
        {"18446744073709551615", false},
        {"-2147483649", false},
    };
    for (const auto& [level, accepted] : cases)
        for (const char* place : {"_maxBuildingsLevel", "_maxArmiesLevel", "army", "building"})
        {
            // Names with a leading underscore are fields of the region itself, while army and
            // building put the level on a unit. The places not under test are left out of the
            // JSON, so the accepted cases also show that a region loads without its maximum
            // levels.
            const std::string p = place;
            const std::string regionLevel = p[0] == '_' ? "\"" + p + "\": " + level + ", " : "";
            const std::string army = p == "army" ? R"({"_key": "a", "_level": )" + level + "}" : "";
            const std::string building = p == "building" ? R"({"_key": "b", "_level": )" + level + "}" : "";
            std::ofstream(dir.Path() / "P" / "CountriesData.json", std::ios::binary)
                << R"({"binary": "CountriesData.bin", "_countries": [{"_countryName": "A", "_countryKey": "A",
                "_middlePosition": [1, 0, 0], "_countryRegions": [{"_regionKey": "R", "_middlePosition": [1, 0, 0], )"
                << regionLevel
                << R"("_outlineVertices": {"offset": 0, "count": 0}, "_regionVertices": {"offset": 0, "count": 0},
                "_buildings": [)"
                << building << R"(], "_armies": [)" << army << "]}]}]}";
            std::string what;
            try
            {
                CountryHolder::Load(assets, "P/CountriesData");
            }
            catch (const engine::AssetError& e)
            {
                what = e.what();
            }
            if (accepted)
                EXPECT_EQ(what, "") << place << " " << level;
            else
                EXPECT_NE(what.find("P/CountriesData"), std::string::npos)
                    << place << " " << level << ": " << what;
        }
}
