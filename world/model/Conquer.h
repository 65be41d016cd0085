#pragma once
// One battle between the forces of two regions. Deterministic: only the three army levels per side and
// the defender's loss rate decide it.
#include "world/model/Interfaces.h"

#include <array>
#include <memory>

namespace Tavrin::Gameplay::Countries
{
class Conquer
{
public:
    static constexpr int ARMIES_COUNT = 3;

    struct BattleResult
    {
        BattleResult() = default;
        BattleResult(bool won, const std::array<int, ARMIES_COUNT>& attackerUnits,
                     const std::array<int, ARMIES_COUNT>& defenderUnits, IRegion* winnerRegion,
                     IRegion* loserRegion, ICountry* winnerCountry, ICountry* loserCountry)
            : WinnerRegion(winnerRegion), LoserRegion(loserRegion), WinnerCountry(winnerCountry),
              LoserCountry(loserCountry), Won(won), AttackerUnits(attackerUnits), DefenderUnits(defenderUnits)
        {
        }
        IRegion* WinnerRegion = nullptr;
        IRegion* LoserRegion = nullptr;
        ICountry* WinnerCountry = nullptr;
        ICountry* LoserCountry = nullptr;
        bool Won = false;
        // Raw per-slot differences; what reaches the model is clamped at 0.
        std::array<int, ARMIES_COUNT> AttackerUnits{};
        std::array<int, ARMIES_COUNT> DefenderUnits{};
    };

    Conquer(IForces* attacker, IForces* defender, ICountry* attackerCountry, ICountry* defenderCountry,
            float defenderLossRate);
    // The usual case: two regions, so the result needs no cast back from their forces.
    Conquer(IRegion* attacker, IRegion* defender, ICountry* attackerCountry, ICountry* defenderCountry,
            float defenderLossRate)
        : _attacker(attacker), _defender(defender), _attackerRegion(attacker), _defenderRegion(defender),
          _attackerCountry(attackerCountry), _defenderCountry(defenderCountry),
          _defenderLossRate(defenderLossRate)
    {
    }

    // Throws before changing anything when a side or one of its three armies is missing.
    BattleResult StartBattle(bool applyChanges);
    bool IsAttackerWon() const;
    void Apply();

    const BattleResult& Result() const { return _result; }
    void SetResult(const BattleResult& result) { _result = result; }
    bool BattleInitiated() const { return _battleInitiated; }

private:
    void Check() const;

    IForces* _attacker;
    IForces* _defender;
    IRegion* _attackerRegion;
    IRegion* _defenderRegion;
    ICountry* _attackerCountry;
    ICountry* _defenderCountry;
    float _defenderLossRate;
    BattleResult _result;
    bool _battleInitiated = false;
};
} // namespace Tavrin::Gameplay::Countries
