// The saved world across a restart: play, quit through the normal path, start again on the same data
// folder and find the world as it was left.
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "framework/save/SaveLoad.h"
#include "world/model/Conquer.h"
#include "world/model/CountryExceptor.h"
#include "world/model/PlayerCountryContract.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay;
using Countries::ICountry;
using Countries::IRegion;

namespace
{
// Stands in for the player's saved choice: Alpha.
class PlayerSave : public Controllers::PlayerSaveSubjectBase
{
public:
    ENGINE_TYPE(PlayerSave, Controllers::PlayerSaveSubjectBase)
public:
    std::string SavedCountryKey() const override { return "AAA"; }
};
// Nothing in this test constructs the class; the engine knows it by this registered name.
ENGINE_REGISTER(PlayerSave, "WorldTest.PlayerSave")

class GameRun
{
public:
    // One run of the game. The static caches are cleared first so that a second run in the same
    // process starts like a fresh one, and the fixed seed and fake clock keep runs repeatable.
    // Only the data folder carries anything from one run to the next.
    explicit GameRun(const std::filesystem::path& data)
    {
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
        engine::EngineOptions o;
        o.AssetsRoot = GLOBKINS_TEST_DATA_DIR;
        o.DataDir = data;
        o.Seed = 1;
        o.Clock = std::make_shared<engine::FakeClock>();
        Engine = std::make_unique<engine::Engine>(o);
        Engine->LoadScene("SavedWorld");
        // The scene gets a few frames to start before the planet and its handler are looked up.
        Frames(3);
        auto* planet = Engine->Find("Planet")->GetComponent<Planet::PlanetSystem>();
        Handler = planet->GetEntityComponent<Planet::CountryHandler>();
    }
    // This body runs before the members are destroyed, so the caches are cleared while the Engine
    // object still exists.
    ~GameRun()
    {
        Countries::CountryExceptor::Reset();
        Utils::UnitLoader::Reset();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine->Step(1.f / 60.f);
    }
    // Has to be called before the run goes out of scope, as the test means to leave by the normal
    // exit and not by mere destruction.
    void Quit() { Engine->Shutdown(); }

    IRegion* Region(const std::string& key)
    {
        for (auto* c : Handler->Countries())
            if (auto r = c->GetRegion(key)) return r.get();
        return nullptr;
    }
    // The region must exist and have an owner, because the result is used without a null check.
    std::string Owner(const std::string& key) { return Handler->GetCountryByRegion(Region(key))->Key(); }
    std::vector<int> Levels(const std::string& key, bool armies)
    {
        std::vector<int> out;
        if (armies)
            for (auto& a : Region(key)->Armies())
                out.push_back(a->Level());
        else
            for (auto& b : Region(key)->Buildings())
                out.push_back(b->Level());
        return out;
    }
    void Attack(const std::string& from, const std::string& to)
    {
        // Both owners are looked up before the switch; afterwards the target region would already
        // name the attacker as its owner.
        ICountry* attacker = Handler->GetCountryByRegion(Region(from));
        ICountry* defender = Handler->GetCountryByRegion(Region(to));
        Countries::Conquer battle(Region(from), Region(to), attacker, defender, 0.33333334f);
        auto result = battle.StartBattle(true);
        // A failed ASSERT leaves only this helper, so the region is not switched but the calling
        // test runs on.
        ASSERT_TRUE(result.Won) << from << " > " << to;
        Handler->SwitchRegion(defender, Region(to), attacker, false);
        Handler->ApplyRegionChanges(result);
    }
    // Levels are set by position. A shorter list leaves the remaining units as they are, and a
    // longer one than the region has would index past its end.
    void Upgrade(const std::string& key, std::vector<int> armies, std::vector<int> buildings)
    {
        IRegion* region = Region(key);
        for (size_t i = 0; i < armies.size(); ++i)
            region->Armies()[i]->SetLevel(armies[i]);
        for (size_t i = 0; i < buildings.size(); ++i)
            region->Buildings()[i]->SetLevel(buildings[i]);
        // Raised after both loops, so whoever handles this event sees all the new levels together.
        region->TriggerChangeEvent();
    }
    // What the save file holds under a key, as this run read it at start.
    std::vector<int> StoredArmies(const std::string& key)
    {
        std::vector<int> out;
        auto value = SaveLoad::SaveLoad::Instance()->Load(key, -1, true).value_or(engine::Value());
        // A key that is absent from the file becomes a null value without an "Armies" entry, and
        // the result is then an empty list.
        if (const engine::Value* armies = value.Find("Armies"))
            for (auto& a : armies->AsList())
                out.push_back(int(a.Find("Level")->AsInt()));
        return out;
    }

    // Handler points into the planet owned by this engine, so it is of use only while the engine
    // runs.
    std::unique_ptr<engine::Engine> Engine;
    Planet::CountryHandler* Handler = nullptr;
};
} // namespace

TEST(ScenarioWorldRestartTest, ConqueredAndChangedRegionsComeBackAfterARestart)
{
    // Outlives both runs, which is what lets the second find the first one's save. The inner block
    // destroys the first run completely before the second is built, since both reset the same
    // static caches.
    engine::testing::TempDir data;
    {
        engine::LogCapture log;
        GameRun first(data.Path());
        first.Attack("R_AAA-1", "R_BBB-2");          // the player takes a region
        first.Upgrade("R_BBB-2", {3, 2, 1}, {2, 0}); // and builds it up
        first.Attack("R_CCC-1", "R_BBB-1");          // a computer country takes Beta's capital
        first.Upgrade("R_BBB-1", {7, 7, 7}, {0, 4});
        first.Handler->ChangeCountryName("CCC", "Gamma Union");
        ICountry* alpha = first.Handler->GetCountry("AAA");
        // Works only after the first attack, because Alpha's GetRegion has to find R_BBB-2 among
        // its own regions.
        alpha->SetCapital(alpha->GetRegion("R_BBB-2"));
        first.Handler->Explore("R_AAA-2");
        // The changes above get two frames in the running game before it quits.
        first.Frames(2);
        first.Quit();
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
    }

    engine::LogCapture log;
    GameRun second(data.Path());
    EXPECT_EQ(second.Owner("R_BBB-2"), "AAA");
    EXPECT_EQ(second.Owner("R_BBB-1"), "CCC");
    EXPECT_EQ(second.Owner("R_AAA-1"), "AAA");
    EXPECT_EQ(second.Handler->GetCountry("AAA")->Capital().get(), second.Region("R_BBB-2"));
    // Taking Beta's capital did not move Gamma's own, so it is still R_CCC-1.
    EXPECT_EQ(second.Handler->GetCountry("CCC")->Capital().get(), second.Region("R_CCC-1"));
    EXPECT_EQ(second.Handler->GetCountry("CCC")->Name(), "Gamma Union");
    // The rename was meant for CCC alone, so Alpha must come back with its old name.
    EXPECT_EQ(second.Handler->GetCountry("AAA")->Name(), "Alpha");
    EXPECT_TRUE(second.Region("R_AAA-2")->Explored());
    // Conquest alone does not mark a region as explored; only R_AAA-2 was passed to Explore.
    EXPECT_FALSE(second.Region("R_BBB-2")->Explored());
    EXPECT_EQ(second.Levels("R_BBB-2", false), (std::vector<int>{2, 0}));
    // Buildings come back for a computer country as well, unlike its armies below.
    EXPECT_EQ(second.Levels("R_BBB-1", false), (std::vector<int>{0, 4}));

    // the player's armies come back; a computer country's start from the asset levels
    EXPECT_EQ(second.Levels("R_BBB-2", true), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(second.Levels("R_BBB-1", true), (std::vector<int>{2, 2, 2}));
    // The live levels are 2 here, so the 7s can only be seen by reading the stored record itself.
    EXPECT_EQ(second.StoredArmies("R_BBB-1"), (std::vector<int>{7, 7, 7})) << "the file keeps every level";
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
