#pragma once
// The single entry of every battle, the player's and the computer's: announces it to the state graph
// ("start"), has the registry announce the request, decides it with the battle arithmetic, moves the
// region on a win and has the registry apply the outcome ("battle_applying" and the territory notices).
//
// The battle is checked before anything is announced: one the arithmetic refuses (a region without its
// three armies) throws with nothing raised, so no listener is left holding a half-started battle.
#include "framework/runtime/EntitySystem.h"
#include "framework/states/IGameStateTransition.h"
#include "world/model/Conquer.h"

namespace Tavrin::Gameplay::Planet
{
class AutoConquer;
class CountryHandler;
} // namespace Tavrin::Gameplay::Planet

namespace Tavrin::Gameplay::Controllers
{
class BattleHandler : public IEntityComponentInit, public ::Tavrin::GameStates::IGameStateTransition
{
    ENGINE_TYPE(BattleHandler, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    static constexpr const char* START = "start";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;

    Countries::Conquer::BattleResult StartBattle(Region* attackerRegion, Country* attackerCountry,
                                                 Region* defenderRegion, Country* defenderCountry);

    ::Tavrin::GameStates::TransitionEvent& OnTransition() override { return _onTransition; }
    std::vector<std::string> TransitionKeys() const override { return {START}; }

    float _defenderLossRate = 0.33333334f;

private:
    Planet::CountryHandler* countryHandler = nullptr;
    Planet::AutoConquer* _autoConquer = nullptr;
    Country* _playerCountry = nullptr;
    engine::ScopedConnection _playerSelected;
    ::Tavrin::GameStates::TransitionEvent _onTransition;
};
} // namespace Tavrin::Gameplay::Controllers
