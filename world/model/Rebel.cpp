/*
 * Builds a rebellion's state for one region, with the starting percent capped.
 */
#include "world/model/Rebel.h"

namespace Tavrin::Gameplay::Rebellion
{
Rebel::Rebel(Countries::ICountry* country, Countries::IRegion* region, int startPercents, float lossPercent)
    : lossPercent(lossPercent), Region(region), Country(country)
{
    // Goes through the setter so the cap holds from the start: 130 becomes 100.
    SetPercents(startPercents);
}
} // namespace Tavrin::Gameplay::Rebellion
