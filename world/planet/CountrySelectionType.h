#pragma once

namespace Tavrin::Gameplay::Planet
{
// ONLY_REGION: normal play, a tap selects one region. COUNTRY: the player is picking a country.
enum class CountrySelectionType
{
    ONLY_REGION = 0,
    COUNTRY = 1,
};
} // namespace Tavrin::Gameplay::Planet
