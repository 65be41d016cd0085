#pragma once
// Rows of the country choice screen.
#include "world/model/Interfaces.h"

#include <string>
#include <vector>

struct UICountryData
{
    int RegionsCount = 0;
    std::string Name;
    std::string Key;
    std::string Flag;
};

class CountryDataTranslator
{
public:
    // In list order, without black-listed countries and, with excludeEmpty, countries without regions.
    static std::vector<UICountryData>
    GetUICountryData(const std::vector<Tavrin::Gameplay::Countries::ICountry*>& countries, bool excludeEmpty);
};
