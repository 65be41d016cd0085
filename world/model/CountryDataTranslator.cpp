/*
 * Turns countries into display rows, applying the black list before the optional empty check; each
 * row owns copies of its strings, so it does not depend on the country afterwards.
 */
#include "world/model/CountryDataTranslator.h"

#include "world/model/CountryExceptor.h"

std::vector<UICountryData>
CountryDataTranslator::GetUICountryData(const std::vector<Tavrin::Gameplay::Countries::ICountry*>& countries,
                                        bool excludeEmpty)
{
    std::vector<UICountryData> rows;
    for (auto* c : countries)
    {
        if (Tavrin::Gameplay::Countries::CountryExceptor::IsBlacklisted(*c) ||
            (excludeEmpty && c->Regions().empty()))
            continue;
        rows.push_back({int(c->Regions().size()), c->Name(), c->Key(), c->Flag()});
    }
    return rows;
}
