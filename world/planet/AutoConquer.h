#pragma once
// Developer switch: while on, every attack takes the region and the battle is not shown.
#include "world/planet/PlanetComponents.h"

namespace Tavrin::Gameplay::Planet
{
class AutoConquer : public IPlanetComponent
{
    ENGINE_TYPE(AutoConquer, engine::Reflected)
public:
    void UpdateState(bool state) { AUTO_CONQUER = state; }
    bool AUTO_CONQUER = false;
};
} // namespace Tavrin::Gameplay::Planet
