#pragma once
// Computer countries at war: at random intervals a random computer country attacks a random other
// country, the player's included, through the single battle entry. Whatever the outcome both regions
// end at half their army levels (rounded down); a won attack also moves the region.
//
// A country holding one region is never attacked, the player only while it holds two or more, and
// never in its capital: the defending region is drawn among its other regions and fights with the
// capital's levels. Afterwards the capital and the defending region each hold half their own levels.
#include "engine/Clock.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "framework/runtime/TickableEntity.h"
#include "world/model/ComputerBattlesSwitch.h"
#include "world/model/Interfaces.h"

#include <array>
#include <optional>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;
class CountryHandler;
} // namespace Tavrin::Gameplay::Planet

namespace Tavrin::Gameplay::Controllers
{
class BattleHandler;
class PlayerCountryHandler;

class AIBattleHandler : public TickableEntity, public ComputerBattlesSwitch, public IEntityComponentInit
{
    // Found by the switch's type; every interval component shares the TickableEntity base.
    ENGINE_TYPE(AIBattleHandler, ComputerBattlesSwitch)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    using Levels = std::array<int, 3>;
    struct Draw
    {
        Country* Attacker = nullptr;
        Region* AttackerRegion = nullptr;
        Country* Defender = nullptr;
        Region* DefenderRegion = nullptr;
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    float TickTime() const override { return tickTime; }
    void Tick() override;
    void SetComputerBattlesActive(bool active) override { SetIsTicking(active); }

    void PlayerCountrySelected(Country* country);
    // The two sides of the next battle among the countries (in planet order), or none when too few
    // can fight.
    static std::optional<Draw> DrawBattle(const std::vector<Country*>& countries, Country* player,
                                          engine::Random& random);
    // One battle between the two regions, both sides halved afterwards. A region of the player's
    // defends with the capital's levels (the capital itself, never drawn, with its own).
    void ComputerBattle(Region* attackerRegion, Country* attacker, Region* defenderRegion, Country* defender);

    // floor(level / 2) per army slot.
    static Levels Halves(const Region& region);
    static void SetLevels(Region& region, const Levels& levels);

    // Kept for the scene data; the halving is always by two.
    float _leftPercent = 0.5f;
    // Lowest and highest interval in seconds.
    glm::vec2 tickRange{10.f, 30.f};
    bool logging = true;
    float tickTime = 0.f;

private:
    float DrawInterval();
    Country* PlayerCountry() const;

    Planet::PlanetSystem* planet = nullptr;
    Planet::CountryHandler* countryHandler = nullptr;
    PlayerCountryHandler* playerCountryHandler = nullptr;
    BattleHandler* battleHandler = nullptr;
    engine::ScopedConnection _playerSelected;
};
} // namespace Tavrin::Gameplay::Controllers
