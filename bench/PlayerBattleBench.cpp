// A player battle on the real main scene, from the attack button to the applied result: the battle,
// the notices and their listeners (both countries' outlines, the save queue, the presentation's set-up),
// but not the fight's frames, which run out untimed before the region is given back. The argument says
// whether the fight cutscene starts inside the tap (1, as in play: its copy of the template and its army
// figures) or the scene has none to start (0: the tap's own work, without the cutscene).
#include "bench/MainScenePlaying.h"
#include "conquest/battles/PlayerBattleHandler.h"
#include "framework/ui/AttackMenuBase.h"
#include "world/battles/BattleVisual.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Tavrin::Gameplay;
using Countries::ICountry;
using Countries::IRegion;

void SetArmies(IRegion& region, int level)
{
    for (auto& army : region.Armies())
        army->SetLevel(level);
    region.TriggerChangeEvent();
}

struct AttackScene : bench::MainScenePlaying
{
    AttackScene()
    {
        Player = Country;
        Menu = Entities->GetEntityComponent<Controllers::PlayerBattleHandler>();
        for (IRegion* r : Registry->GetClosestRegionsTo(Player, 1))
        {
            ICountry* owner = Registry->GetCountryByRegion(r);
            if (owner != Player && !Countries::CountryExceptor::IsVoidlistedByName(owner->Key()))
            {
                Target = r;
                Defender = owner;
                break;
            }
        }
        // Explored, so the fight is presented as in play.
        if (Target) Registry->Explore(Target->Key());
        engine::Log::SetStderrEnabled(false);
        E.Frames(2);
        engine::Log::SetStderrEnabled(true);
    }

    Controllers::PlayerBattleHandler* Menu = nullptr;
    ICountry* Player = nullptr;
    ICountry* Defender = nullptr;
    IRegion* Target = nullptr;
};

void BM_PlayerBattleFromTapToResult(benchmark::State& state)
{
    AttackScene s;
    if (state.range(0) == 0)
        s.E->Find("Planet")
            ->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>()
            ->GetEntityComponent<Tavrin::Gameplay::Planet::BattleVisual>()
            ->_fightCutscene = nullptr;
    if (!s.Target)
    {
        state.SkipWithError("no foreign region near the player's country");
        return;
    }
    state.SetLabel(s.Player->Key() + " (" + std::to_string(s.Player->Regions().size()) + " regions) takes " +
                   s.Target->Key() + " from " + s.Defender->Key() +
                   (state.range(0) ? ", fight cutscene started" : ", no fight cutscene"));
    engine::Log::SetStderrEnabled(false);
    for (auto _ : state)
    {
        state.PauseTiming();
        SetArmies(*s.Player->Capital(), 100);
        SetArmies(*s.Target, 3);
        // A second tap on the selected region would deselect it.
        s.Registry->Deselect();
        state.ResumeTiming();

        s.Registry->SelectCountryAndRegion(s.Defender->Key(), s.Target->Key());
        s.Menu->AttackMenu()->AttackButton()->Click();

        state.PauseTiming();
        if (s.Registry->GetCountryByRegion(s.Target) != s.Player)
        {
            state.SkipWithError(s.Menu->AttackMenu()->Owner().ActiveSelf() ? "the attack was not won"
                                                                           : "the attack menu did not open");
            break;
        }
        // The fight and its countdown run out; then the region goes back for the next round.
        s.E.Seconds(6);
        s.Registry->SwitchRegion(s.Player, s.Target, s.Defender, true);
        s.E.Frames(1);
        state.ResumeTiming();
    }
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PlayerBattleFromTapToResult)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
