/*
 * Resolves a battle slot by slot from the army levels. StartBattle validates both sides, computes
 * the raw result and stores it; Apply then writes it to the armies, clamped at 0. IsAttackerWon
 * and Apply index the armies unchecked, so they rely on both sides passing Check.
 */
#include "world/model/Conquer.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tavrin::Gameplay::Countries
{
namespace
{
bool HasAllArmies(const ArmyList& armies)
{
    // An empty list passes here; the size test in Check catches it.
    return std::all_of(armies.begin(), armies.end(),
                       [](const std::shared_ptr<IArmy>& a) { return a != nullptr; });
}
} // namespace

Conquer::Conquer(IForces* attacker, IForces* defender, ICountry* attackerCountry, ICountry* defenderCountry,
                 float defenderLossRate)
    : _attacker(attacker), _defender(defender), _attackerRegion(dynamic_cast<IRegion*>(attacker)),
      _defenderRegion(dynamic_cast<IRegion*>(defender)), _attackerCountry(attackerCountry),
      _defenderCountry(defenderCountry), _defenderLossRate(defenderLossRate)
{
}

void Conquer::Check() const
{
    if (!_attacker || !_defender) throw std::invalid_argument("Attacker or defender reference is null");
    const ArmyList& a = _attacker->Armies();
    const ArmyList& d = _defender->Armies();
    if (!HasAllArmies(a) || !HasAllArmies(d)) throw std::invalid_argument("Armies arrays are null");
    if (a.size() != ARMIES_COUNT || d.size() != ARMIES_COUNT)
        throw std::out_of_range(
            engine::Format("Armies arrays are not met required length of {0}", ARMIES_COUNT));
}

bool Conquer::IsAttackerWon() const
{
    const ArmyList& a = _attacker->Armies();
    const ArmyList& d = _defender->Armies();
    // The attacker must match or beat every slot, so a full tie is a win and one weaker slot loses
    // the battle.
    for (int i = 0; i < ARMIES_COUNT; ++i)
        if (a[size_t(i)]->Level() < d[size_t(i)]->Level()) return false;
    return true;
}

Conquer::BattleResult Conquer::StartBattle(bool applyChanges)
{
    Check();
    _battleInitiated = true;
    const bool won = IsAttackerWon();
    const ArmyList& a = _attacker->Armies();
    const ArmyList& d = _defender->Armies();
    std::array<int, ARMIES_COUNT> attackerUnits{};
    std::array<int, ARMIES_COUNT> defenderUnits{};
    for (size_t i = 0; i < ARMIES_COUNT; ++i)
    {
        const int attackerLevel = a[i]->Level();
        const int defenderLevel = d[i]->Level();
        // Single-precision product, nearest integer with halves to even (the default rounding mode).
        const float loss = float(attackerLevel) * _defenderLossRate;
        // Levels 10, 2, 5 against 4, 3, 5 at rate 0.5 lose on the second slot. The losses 5, 1 and
        // 2.5 round to 5, 1 and 2, leaving the defender -1, 2, 3 and the attacker 6, -1, 0.
        defenderUnits[i] = defenderLevel - int(std::lrint(loss));
        attackerUnits[i] = attackerLevel - defenderLevel;
    }
    // A defeat swaps the regions and countries into winner and loser order, but the unit arrays
    // stay by attacker and defender.
    _result = won ? BattleResult(won, attackerUnits, defenderUnits, _attackerRegion, _defenderRegion,
                                 _attackerCountry, _defenderCountry)
                  : BattleResult(won, attackerUnits, defenderUnits, _defenderRegion, _attackerRegion,
                                 _defenderCountry, _attackerCountry);
    if (applyChanges) Apply();
    return _result;
}

void Conquer::Apply()
{
    // Read from the live levels, so it must come before the loops that overwrite them.
    const bool won = IsAttackerWon();
    const ArmyList& a = _attacker->Armies();
    const ArmyList& d = _defender->Armies();
    for (size_t i = 0; i < ARMIES_COUNT; ++i)
        a[i]->SetLevel(std::max(_result.AttackerUnits[i], 0));
    // A beaten defender drops to 0 in every slot, whatever its raw result says.
    for (size_t i = 0; i < ARMIES_COUNT; ++i)
        d[i]->SetLevel(won ? 0 : std::max(_result.DefenderUnits[i], 0));
    // Raised last, so listeners see both sides' final levels.
    _defenderRegion->TriggerChangeEvent();
}
} // namespace Tavrin::Gameplay::Countries
