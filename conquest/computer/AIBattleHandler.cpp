/*
 * Runs battles between countries on a random timer, with the player's country as a possible
 * target. The component sits idle after Initialize until a player country is known;
 * PlayerCountrySelected then starts the ticking. Each Tick lets DrawBattle choose both sides,
 * which only reads the world, and hands the result to ComputerBattle. That method notes the army
 * levels first, runs the shared battle entry and then overwrites the levels it left, so the
 * outcome of the fight has no say in what the armies keep.
 */
#include "conquest/computer/AIBattleHandler.h"

#include "conquest/battles/BattleHandler.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(AIBattleHandler, "Tavrin.Gameplay.Controllers.AIBattleHandler")

namespace
{
// Relies on Range leaving out its upper bound, so the index stays inside the list. The list must
// not be empty; DrawBattle makes sure of that before each call.
template <class T> T* Pick(const std::vector<T*>& items, engine::Random& random)
{
    return items[size_t(random.Range(0, int(items.size())))];
}

// Region lists hold smart pointers, hence a second picker. The raw pointer handed back does not
// own the region.
AIBattleHandler::Region* PickRegion(const Countries::RegionList& regions, engine::Random& random)
{
    return regions[size_t(random.Range(0, int(regions.size())))].get();
}
} // namespace

void AIBattleHandler::BindFields(engine::FieldReader& r)
{
    TickableEntity::BindFields(r);
    r.Field("_leftPercent", _leftPercent);
    r.Field("tickRange", tickRange);
    r.Field("logging", logging);
}

void AIBattleHandler::Initialize(EntitySystem* entitySystem)
{
    // Ticking stays off until a player country exists, because a draw needs to know which country
    // is the player's.
    SetIsTicking(false);
    SystemHandler* systems = entitySystem->Systems();
    planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    if (!planet) throw std::runtime_error("AIBattleHandler needs the planet");
    countryHandler = planet->GetEntityComponent<Planet::CountryHandler>();
    playerCountryHandler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    battleHandler = entitySystem->GetEntityComponent<BattleHandler>(true);
    _playerSelected = playerCountryHandler->OnPlayerCountrySelected.Subscribe([this](Country* c)
                                                                              { PlayerCountrySelected(c); });
    // A handler listed after the player's country still starts with it.
    if (Country* c = playerCountryHandler->PlayerCountry()) PlayerCountrySelected(c);
}

// Schedules the first battle one full interval from now instead of at once: chosen at 50 s with a
// range of 10 to 30, it falls due between 60 and 80 s.
void AIBattleHandler::PlayerCountrySelected(Country* /*country*/)
{
    SetIsTicking(true);
    tickTime = DrawInterval();
    nextTick = engine::Time::TimeSinceLevelLoad() + tickTime;
}

float AIBattleHandler::DrawInterval()
{
    return engine::Engine::Current().GetRandom().Range(tickRange.x, tickRange.y);
}

AIBattleHandler::Country* AIBattleHandler::PlayerCountry() const
{
    return playerCountryHandler ? playerCountryHandler->PlayerCountry() : nullptr;
}

// Integer division rounds down, so levels 7, 1, 4 give 3, 0, 2. Slots the region has no army for
// stay at 0, and SetLevels skips them in the same way.
AIBattleHandler::Levels AIBattleHandler::Halves(const Region& region)
{
    Levels out{};
    const auto& armies = region.Armies();
    for (size_t i = 0; i < out.size() && i < armies.size(); ++i)
        out[i] = armies[i]->Level() / 2;
    return out;
}

void AIBattleHandler::SetLevels(Region& region, const Levels& levels)
{
    const auto& armies = region.Armies();
    for (size_t i = 0; i < levels.size() && i < armies.size(); ++i)
        armies[i]->SetLevel(levels[i]);
}

void AIBattleHandler::Tick()
{
    // The next interval is drawn first, whether or not a battle follows.
    tickTime = DrawInterval();
    Country* player = PlayerCountry();
    if (!player) return;
    if (auto draw = DrawBattle(countryHandler->Countries(), player, engine::Engine::Current().GetRandom()))
        ComputerBattle(draw->AttackerRegion, draw->Attacker, draw->DefenderRegion, draw->Defender);
}

// Example: A holds one region, B three, the player two. If B attacks, A drops out as a defender
// and the player is the target; if A attacks, B and the player are both possible. Holding one
// region rules a country out as defender, not as attacker.
std::optional<AIBattleHandler::Draw> AIBattleHandler::DrawBattle(const std::vector<Country*>& countries,
                                                                 Country* player, engine::Random& random)
{
    std::vector<Country*> candidates;
    for (Country* c : countries)
        if (c != player && !c->Regions().empty() && !Countries::CountryExceptor::IsBlacklisted(*c))
            candidates.push_back(c);
    // The player is not among the candidates yet, so a lone computer country starts no battle,
    // even against the player.
    if (candidates.size() < 2) return std::nullopt;

    Draw draw;
    draw.Attacker = Pick(candidates, random);
    // Taken out so that the attacker cannot be drawn as its own defender. It came from this list,
    // so the search finds it.
    candidates.erase(std::find(candidates.begin(), candidates.end(), draw.Attacker));
    if (player) candidates.push_back(player);
    // A single region is never attacked: a computer country keeps it, the player its capital.
    std::erase_if(candidates, [](Country* c) { return c->Regions().size() < 2; });
    if (candidates.empty()) return std::nullopt;
    draw.Defender = Pick(candidates, random);

    draw.AttackerRegion = PickRegion(draw.Attacker->Regions(), random);
    if (draw.Defender == player)
    {
        // One draw among the regions that are not the capital: the player holds at least two.
        const auto capital = player->Capital();
        std::vector<Region*> others;
        for (auto& r : player->Regions())
            if (r != capital) others.push_back(r.get());
        draw.DefenderRegion = Pick(others, random);
    }
    else
        draw.DefenderRegion = PickRegion(draw.Defender->Regions(), random);
    return draw;
}

void AIBattleHandler::ComputerBattle(Region* attackerRegion, Country* attacker, Region* defenderRegion,
                                     Country* defender)
{
    // Both halves must be read before the capital's levels are lent out and before the battle, as
    // each of these steps can change the armies.
    const Levels attackerHalves = Halves(*attackerRegion);
    const Levels defenderHalves = Halves(*defenderRegion);
    const bool playerDefends = defender == PlayerCountry();
    const auto capital = playerDefends ? defender->Capital() : nullptr;
    Levels capitalHalves{};
    if (capital && capital.get() != defenderRegion)
    {
        // Example: the capital has 9, 8, 4 and the attacked region 5, 2, 0. The region fights with
        // 9, 8, 4; afterwards it holds 2, 1, 0 and the capital 4, 4, 2.
        capitalHalves = Halves(*capital);
        Levels capitalLevels{};
        for (size_t i = 0; i < capitalLevels.size() && i < capital->Armies().size(); ++i)
            capitalLevels[i] = capital->Armies()[i]->Level();
        SetLevels(*defenderRegion, capitalLevels);
    }

    const auto result = battleHandler->StartBattle(attackerRegion, attacker, defenderRegion, defender);

    // The battle's own losses are replaced: every computer battle halves both sides.
    SetLevels(*attackerRegion, attackerHalves);
    SetLevels(*defenderRegion, defenderHalves);
    if (capital && capital.get() != defenderRegion)
    {
        // The capital pointer was fetched before the battle, so the halves go back to the region
        // that lent its levels. Change events start only once all the levels are final, so
        // listeners do not see the borrowed ones through them.
        SetLevels(*capital, capitalHalves);
        capital->TriggerChangeEvent();
    }
    attackerRegion->TriggerChangeEvent();
    defenderRegion->TriggerChangeEvent();

    if (logging)
        engine::Log::Info(engine::Format("{0} VS {1}. The {2} is victorious - {3}", attacker->Name(),
                                         defender->Name(), attacker->Name(), result.Won ? "True" : "False"));
}
} // namespace Tavrin::Gameplay::Controllers
