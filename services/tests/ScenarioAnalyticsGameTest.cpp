// A scripted headless game from the launch: pick a country, get an upgrade for a rewarded advert, fight
// three times. The analytics file then holds the game's events in order, and the third fight makes the
// interstitial due as the main scene configures it.
#include "conquest/battles/PlayerBattleHandler.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "conquest/upgrades/UpgradeHandler.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/ui/AttackMenuBase.h"
#include "screens/countryselect/PlayerCountryHandlerView.h"
#include "services/adverts/DesktopMediation.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/counters/AdAnalyticsReporter.h"
#include "services/gameads/ADSInterstitialManager.h"
#include "services/sdk/Services.h"
#include "services/testing/FakeServices.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using namespace Tavrin::Gameplay;
using Countries::ICountry;
using Countries::IRegion;

namespace
{
// The events of the file with one of these names, in order.
std::vector<nlohmann::json> Lines(const std::filesystem::path& p, const std::set<std::string>& names)
{
    std::ifstream in(p);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);)
        if (auto j = nlohmann::json::parse(line); names.count(j.value("name", ""))) out.push_back(j);
    return out;
}

template <class T> T* Sdk(engine::testing::TestEngine& e)
{
    return e->Find("SDKEntities")->GetComponent<EntitySystem>()->GetEntityComponent<T>();
}
} // namespace

TEST(ScenarioAnalyticsGame, PickUpgradeWithAnAdvertAndFightThreeTimes)
{
    engine::testing::TestEngine E;
    services::Services::Of(*E).Headless = true;
    // The machine's own network state must not decide whether the interstitial is due.
    services::Services::Of(*E).Use(
        std::shared_ptr<services::IReachability>(std::make_shared<services::testing::FakeReachability>()));
    E->SetBuildScenes({"Launch", "Main"});
    // What runs before the first scene.
    BrimletAnalytics::ZorvikComp::Activate();
    AdAnalyticsReporter::Subscribe();
    struct Unhook
    {
        ~Unhook() { AdAnalyticsReporter::Unsubscribe(); }
    } unhook;
    engine::LogCapture log;
    E->LoadScene("Launch");
    for (int i = 0;
         i < 600 && !(E->Find("Systems") && E->Find("Systems")->GetComponent<SystemHandler>()->Initialized());
         ++i)
        E.Frames(1);
    ASSERT_TRUE(E->Find("Systems")) << "the main scene loaded";
    E.Seconds(1);
    auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
    auto* player = entities->GetEntityComponent<Controllers::PlayerCountryHandler>();
    auto* menu = entities->GetEntityComponent<Controllers::PlayerBattleHandler>();
    auto* registry =
        E->Find("Planet")->GetComponent<Planet::PlanetSystem>()->GetEntityComponent<Planet::CountryHandler>();
    auto* inters = Sdk<Tavrin::SDK::ADSInterstitialManager>(E);
    int interstitialsDue = 0;
    engine::ScopedConnection due = inters->OnInterstitialRequested.Subscribe([&] { interstitialsDue++; });

    // Pick a country with room around it.
    ICountry* chosen = nullptr;
    for (ICountry* c : registry->Countries())
        if (c->Regions().size() >= 2 && !Countries::CountryExceptor::IsBlacklisted(*c) &&
            !Countries::CountryExceptor::IsVoidlistedByName(c->Key()))
        {
            chosen = c;
            break;
        }
    ASSERT_NE(chosen, nullptr);
    entities->GetEntityComponent<Controllers::PlayerCountryHandlerView>()->ElementCountrySelected(
        chosen->Key());
    player->ApprovePlayerCountry();
    E.Seconds(1);

    // An upgrade for an advert: the capital's first army, from the upgrade menu's advert button.
    auto capital = chosen->Capital();
    auto* upgrades = entities->GetEntityComponent<Controllers::UpgradeHandler>();
    registry->Deselect();
    registry->SelectCountryAndRegion(chosen->Key(), capital->Key());
    ASSERT_EQ(upgrades->SelectedRegion(), capital.get());
    int army = -1;
    for (size_t i = 0; i < upgrades->Units().size(); ++i)
        if (upgrades->Units()[i] == capital->Armies()[0]) army = int(i);
    ASSERT_GE(army, 0);
    const int before = capital->Armies()[0]->Level();
    E.Seconds(2); // the house advert loads
    upgrades->Upgrade(army, true);
    auto* advert = E->FindFirstObjectOfType<services::HouseAdvert>();
    ASSERT_NE(advert, nullptr) << "an advert, since the wallet holds no ticket";
    E.Seconds(5.5);
    ASSERT_EQ(capital->Armies()[0]->Level(), before + 1) << "granted when the advert's countdown ends";
    advert->_closeButton->Click();
    registry->Deselect();
    E.Seconds(1);
    // Strong enough to win the fights.
    for (auto& unit : capital->Armies())
        unit->SetLevel(50);
    capital->TriggerChangeEvent();

    // Three fights against the nearest armed neighbours.
    for (int fight = 0; fight < 3; ++fight)
    {
        IRegion* target = nullptr;
        for (IRegion* r : registry->GetClosestRegionsTo(player->PlayerCountry(), 1))
        {
            ICountry* owner = registry->GetCountryByRegion(r);
            if (owner != player->PlayerCountry() &&
                !Countries::CountryExceptor::IsVoidlistedByName(owner->Key()))
            {
                target = r;
                break;
            }
        }
        ASSERT_NE(target, nullptr);
        registry->SelectCountryAndRegion(registry->GetCountryByRegion(target)->Key(), target->Key());
        menu->AttackMenu()->AttackButton()->Click();
        E.Seconds(6);
        EXPECT_EQ(interstitialsDue, fight == 2 ? 1 : 0) << "after fight " << fight + 1;
    }
    // The quit sends what the analytics service still buffers; the world goes with it.
    const std::string countryKey = chosen->Key(), armyKey = capital->Armies()[0]->Key();
    capital.reset();
    E->Shutdown();

    const auto events = Lines(E.Data.Path() / "services" / "analytics.jsonl",
                              {"country_approve", "army_upgrade", "Rewarded_Video", "level_start",
                               "level_finish", "Interstitial_Video"});
    std::vector<std::string> names;
    for (const auto& e : events)
        names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"country_approve", "army_upgrade", "Rewarded_Video",
                                               "level_start", "level_finish", "level_start", "level_finish",
                                               "level_start", "level_finish"}));
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0]["params"]["key"], countryKey);
    EXPECT_EQ(events[1]["params"]["type"], armyKey);
    EXPECT_EQ(events[2]["params"]["count"], 1);
    EXPECT_EQ(events[7]["params"]["level_count"], 3);
    EXPECT_EQ(events[8]["params"]["level_count"], 3);
    EXPECT_EQ(events[8]["params"]["result"], "win");
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
