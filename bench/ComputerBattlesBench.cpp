// Computer battles on the real planet: one battle tick (the draw, the battle, its notices and the
// outline and border rebuilds they cause), and one minute of headless play at 60 frames a second with
// the battles running (an hour is sixty of them).
#include "conquest/computer/AIBattleHandler.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The main scene with a two-region country approved as the player's, the computer battles quiet.
struct WarScene
{
    WarScene()
    {
        engine::Log::SetStderrEnabled(false);
        E->SetBuildScenes(
            E->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
        E->LoadScene("Main");
        E.Frames(2);
        auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        auto* handler = entities->GetEntityComponent<Tavrin::Gameplay::Controllers::PlayerCountryHandler>();
        Battles = entities->GetEntityComponent<Tavrin::Gameplay::Controllers::AIBattleHandler>();
        Battles->logging = false;
        auto* registry = E->Find("Planet")
                             ->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>()
                             ->GetEntityComponent<Tavrin::Gameplay::Planet::CountryHandler>();
        for (auto* c : registry->Countries())
            if (!Tavrin::Gameplay::Countries::CountryExceptor::IsBlacklisted(*c) && c->Regions().size() >= 2)
            {
                handler->SelectCountryByKey(c->Key());
                break;
            }
        handler->ApprovePlayerCountry();
        E.Frames(2);
    }
    ~WarScene() { engine::Log::SetStderrEnabled(true); }
    engine::testing::TestEngine E{GLOBKINS_ASSETS_DIR};
    Tavrin::Gameplay::Controllers::AIBattleHandler* Battles = nullptr;
};

void BM_ComputerBattleTick(benchmark::State& state)
{
    WarScene s;
    for (auto _ : state)
        s.Battles->Tick();
}
BENCHMARK(BM_ComputerBattleTick)->Unit(benchmark::kMillisecond);

void BM_HeadlessMinuteAtWar(benchmark::State& state)
{
    WarScene s;
    for (auto _ : state)
        s.E.Seconds(60);
}
BENCHMARK(BM_HeadlessMinuteAtWar)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
