// An hour of headless play on the real planet with computer battles on: the player attacks now and
// then and buys what it can, and every game minute the world's invariants are checked. Then a restart
// must give back exactly the saved world.
#include "app/tests/PlayingWorld.h"
#include "conquest/battles/BattleHandler.h"
#include "conquest/computer/AIBattleHandler.h"
#include "conquest/currency/Wallet.h"
#include "conquest/upgrades/UpgradeHandler.h"
#include "engine/Log.h"
#include "engine/storage/SaveFile.h"
#include "world/model/UnitLoader.h"

#include <any>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace Tavrin::Gameplay;
using Currency::ResourceType;
using Currency::Wallet;

namespace
{
// Coarse frames: the rules tick on intervals of a second or more, and an hour stays quick.
constexpr float FRAME = 0.5f;

struct ScenarioComputerHour : apptest::PlayingWorld
{
    // Every invariant of the world at this moment; failures name the minute.
    void CheckWorld(int minute)
    {
        SCOPED_TRACE("minute " + std::to_string(minute));
        std::map<std::string, int> owners;
        for (Country* c : Registry->Countries())
            for (auto& r : c->Regions())
            {
                ++owners[r->Key()];
                ASSERT_EQ(r->Armies().size(), 3u) << r->Key();
                for (auto& a : r->Armies())
                    CheckLevel(*a, Utils::UnitLoader::ArmyData(), r->Key());
                for (auto& b : r->Buildings())
                    CheckLevel(*b, Utils::UnitLoader::BuildingData(), r->Key());
            }
        EXPECT_EQ(owners.size(), Planet->Regions.size());
        for (auto& [key, count] : owners)
            EXPECT_EQ(count, 1) << key;
        for (int t = 0; t < Wallet::Instance()->ResourcesCount(); ++t)
            EXPECT_GE(Wallet::Instance()->Get(ResourceType(t)).Value().Number(), 0.f);
        for (Country* c : Destroyed)
            EXPECT_TRUE(c->Regions().empty()) << c->Key();
    }
    template <class List>
    void CheckLevel(const Countries::IUnit& unit, const List& data, const std::string& at)
    {
        EXPECT_GE(unit.Level(), 0) << at;
        for (auto& d : data)
            if (d->Key() == unit.Key())
            {
                EXPECT_LE(unit.Level(), d->MaxLevel()) << at << " " << unit.Key();
            }
    }
    // The player's capital at full strength takes the nearest foreign region.
    void PlayerAttacks()
    {
        auto capital = Player->Capital();
        apptest::SetArmies(*capital, {50, 50, 50});
        for (Region* r : Registry->GetClosestRegionsTo(Player, 1))
        {
            Country* owner = Registry->GetCountryByRegion(r);
            if (owner == Player || Countries::CountryExceptor::IsBlacklisted(*owner)) continue;
            Component<Controllers::BattleHandler>()->StartBattle(capital.get(), Player, r, owner);
            return;
        }
    }
    void BuyAll()
    {
        auto* upgrades = Component<Controllers::UpgradeHandler>();
        Registry->Deselect();
        Registry->SelectCountryAndRegion(Player->Key(), Player->Capital()->Key());
        for (int i = 0; i < int(upgrades->Units().size()); ++i)
            upgrades->Upgrade(i, false);
        Registry->Deselect();
    }
    std::set<Country*> Destroyed;
};

// The saved values that describe the world, as text: the planet's records, the player and the wallet.
std::map<std::string, std::string> SavedWorld(const std::filesystem::path& dataDir)
{
    std::ifstream in(dataDir / "save.json");
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str());
    std::map<std::string, std::string> out;
    for (auto& [key, value] : json.at("entries").items())
        out[key] = value.dump();
    return out;
}
} // namespace

TEST_F(ScenarioComputerHour, AnHourOfWarKeepsEveryInvariantAndARestartGivesTheSameWorld)
{
    engine::LogCapture log;
    std::map<Country*, int> reports;
    engine::ScopedConnection destroyed =
        Component<Controllers::GameplayEventTracker>()->OnEventTriggered.Subscribe(
            [&](const std::string& code, const EventArgs& args)
            {
                if (code != "country_destroyed") return;
                auto* c = std::any_cast<Country*>(args[0]);
                EXPECT_TRUE(c->Regions().empty());
                ++reports[c];
                Destroyed.insert(c);
            });
    int battles = 0;
    engine::ScopedConnection counted = Registry->OnRegionTerritoryChangeRequest.Subscribe(
        [&](Region*, Region*, Country* attacker, Country*) { battles += attacker != Player; });

    for (int minute = 1; minute <= 60; ++minute)
    {
        if (minute % 5 == 0) PlayerAttacks();
        BuyAll();
        E.Seconds(60, FRAME);
        CheckWorld(minute);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(battles, 100) << "computer battles ran all hour";
    for (auto& [c, n] : reports)
        EXPECT_EQ(n, 1) << c->Key();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);

    // Let the queue reach the file, quit, and compare with one more load and quit.
    E.Seconds(6, FRAME);
    const std::filesystem::path data = E.Data.Path();
    Restart();
    const auto before = SavedWorld(data);
    ASSERT_TRUE(before.count("Slot0_Player"));
    ASSERT_GT(before.size(), 50u) << "the battles left region records";
    E.Frames(2);
    Restart();
    const auto after = SavedWorld(data);
    for (auto& [key, value] : before)
    {
        // Income keeps arriving and the clocks move; the world itself must not.
        if (key.find("Wallet") != std::string::npos || key.find("Time") != std::string::npos) continue;
        EXPECT_EQ(after.count(key) ? after.at(key) : "", value) << key;
    }
}
