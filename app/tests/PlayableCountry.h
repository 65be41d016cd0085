#pragma once
// The first country of the planet a player may choose and fight from: two regions or more, neither
// blacklisted nor voidlisted.
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"

namespace apptest
{
inline Tavrin::Gameplay::Countries::ICountry*
FirstPlayableCountry(const Tavrin::Gameplay::Planet::CountryHandler& registry)
{
    using Tavrin::Gameplay::Countries::CountryExceptor;
    for (auto* c : registry.Countries())
        if (c->Regions().size() >= 2 && !CountryExceptor::IsBlacklisted(*c) &&
            !CountryExceptor::IsVoidlistedByName(c->Key()))
            return c;
    return nullptr;
}
} // namespace apptest
