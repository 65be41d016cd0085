// The whole road of a new player through the game's own command-line run: pick a country in the list,
// approve it and play ten minutes; at the next start the country comes back from the save.
#include "app/Game.h"
#include "engine/Log.h"
#include "engine/storage/SaveFile.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
const std::string SCRIPTS = std::string(GLOBKINS_TEST_DATA_DIR) + "/PlayerCountry/";
// Ten minutes of play, then a minute; twenty seconds each under the sanitizers, where a frame of the
// main scene costs some fifty times as much.
#if defined(__SANITIZE_ADDRESS__)
constexpr double PLAY_SECONDS = 20;
constexpr int SECOND_RUN_SECONDS = 20;
#else
constexpr double PLAY_SECONDS = 600;
constexpr int SECOND_RUN_SECONDS = 60;
#endif

float SoftIn(engine::SaveFile& save)
{
    auto wallet = save.Get("Slot0_Wallet");
    if (!wallet || !wallet->IsList() || wallet->AsList().empty()) return 0.f;
    const engine::Value* number = wallet->AsList()[0].Find("number");
    const engine::Value* prefix = wallet->AsList()[0].Find("prefixIndex");
    EXPECT_TRUE(number && prefix && prefix->AsInt() == 0) << "a small amount";
    return number ? float(number->AsNumber()) : 0.f;
}

// Payments in a run of the given frames, by the interval rule: a tick in the first frame of play,
// then in the first frame strictly later than a second after the previous one.
int TicksIn(long long frames)
{
    int ticks = 0;
    double next = 0;
    for (long long f = 1; f <= frames; ++f)
    {
        const double t = double(f) / 60.0;
        if (t > next)
        {
            ++ticks;
            next = t + 1.0;
        }
    }
    return ticks;
}
} // namespace

TEST(ScenarioPlayerCountry, AChosenCountryEarnsAndComesBackAtTheNextStart)
{
    engine::testing::TempDir data;
    app::Options o;
    o.Headless = true;
    o.DataDir = data.Path().string();
    o.Seed = 3;
    o.Seconds = PLAY_SECONDS;
    o.ScriptFile = SCRIPTS + "choose.json";
    {
        engine::LogCapture log;
        ASSERT_EQ(app::RunGame(o), 0) << "the first run's script failed";
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
    }

    auto save = engine::SaveFile::Open(data.Path() / "save.json");
    save->Reload();
    ASSERT_EQ(save->Get("Slot0_Player")->Find("CountryKey")->AsString(), "ALB");
    EXPECT_EQ(save->Get("Slot0_PlayerStartRegions")->AsInt(), 1);
    EXPECT_EQ(save->Get("Slot0_StartPlayerCountryName")->AsString(), "Albania");
    // The approval takes every building and army to level 0: the minutes played earn nothing.
    EXPECT_EQ(SoftIn(*save), 0.f);

    // What the upgrade menu does in play: the capital's city to level 1, two infantry and an aviation.
    std::string capital;
    const engine::Value keys = *save->Get("Slot0_Earth");
    for (auto& key : keys.AsList())
    {
        engine::Value record = *save->Get("Slot0_" + key.AsString());
        if (record.Find("CountryKey")->AsString() != "ALB") continue;
        capital = record.Find("CapitalKey")->AsString();
        EXPECT_EQ(record.Find("CountryName")->AsString(), "Globkinia");
        for (auto& b : record["Buildings"].AsList())
            if (b.Find("Key")->AsString() == "city") b["Level"] = 1;
        auto& armies = record["Armies"].AsList();
        ASSERT_EQ(armies.size(), 3u);
        armies[0]["Level"] = 2;
        armies[2]["Level"] = 1;
        save->Set("Slot0_" + key.AsString(), record);
    }
    ASSERT_FALSE(capital.empty()) << "no record of the player's capital";
    save.reset();

    o.Seconds = SECOND_RUN_SECONDS;
    o.ScriptFile = SCRIPTS + "restored.json";
    engine::LogCapture log;
    ASSERT_EQ(app::RunGame(o), 0) << "the second run's script failed";
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
    save = engine::SaveFile::Open(data.Path() / "save.json");
    save->Reload();
    // One soft a second from the city at level 1 ("incomemult" is 1 at the start), from the first frame
    // of play; the launch scene's frames come first.
    const int most = TicksIn(SECOND_RUN_SECONDS * 60);
    const float soft = SoftIn(*save);
    EXPECT_LE(soft, float(most));
    EXPECT_GE(soft, float(most - 2));
}
