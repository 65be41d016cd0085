#pragma once
// A running rebellion in one region: what the rebellion handler keeps per region and what its static
// events carry to the planet's effect and the menus.
#include "engine/Event.h"
#include "world/model/Interfaces.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace Tavrin::Gameplay::Rebellion
{
class Rebel
{
public:
    static constexpr int MAX_PERCENTS = 100;
    // Raised when a loss is due; the argument is the rebel that raised it.
    using TwentyPercentsPassed = engine::Event<Rebel*>;

    Rebel(Countries::ICountry* country, Countries::IRegion* region, int startPercents, float lossPercent);
    Rebel(const Rebel&) = delete;
    Rebel& operator=(const Rebel&) = delete;

    // Null until an army is picked.
    const std::optional<std::string>& ArmyKey() const { return armyKey; }
    void SetArmyKey(std::optional<std::string> key) { armyKey = std::move(key); }
    int Percents() const { return percents; }
    // Capped at the top only: the handler ends a rebellion once it falls to 0 or below.
    void SetPercents(int value) { percents = std::min(value, MAX_PERCENTS); }

    float lossPercent;
    Countries::IRegion* Region;
    // The country that held the region when the rebellion started.
    Countries::ICountry* Country;
    TwentyPercentsPassed OnTwentyPercentsPassed;

private:
    std::optional<std::string> armyKey;
    int percents = 0;
};
} // namespace Tavrin::Gameplay::Rebellion
