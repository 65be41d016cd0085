#pragma once
// Designer lists that keep countries out of play. The black list's first entry is the pseudo-country
// that takes nuked regions; void-listed countries cannot be selected.
#include "engine/Assets.h"
#include "world/model/Interfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Countries
{
class CountryBlacklist : public engine::DataAsset
{
    ENGINE_TYPE(CountryBlacklist, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    const std::string& Get(int index) const { return _countryIdentifiers.at(size_t(index)); }
    bool Contains(const std::string& id) const;

private:
    std::vector<std::string> _countryIdentifiers;
};

class CountryVoidList : public engine::DataAsset
{
    ENGINE_TYPE(CountryVoidList, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    bool Contains(const std::string& id) const;

private:
    std::vector<std::string> _countryIdentifiers;
};

class CountryExceptor
{
public:
    static const std::string& GetUndefinedCountry();
    static bool IsBlacklisted(const ICountry& country);
    static bool IsVoidlistedByName(const std::string& name);
    // Forgets the loaded lists (a test switching asset roots).
    static void Reset();

private:
    static CountryBlacklist& BlackList();
    static CountryVoidList& VoidList();
    static std::shared_ptr<CountryBlacklist> _blackList;
    static std::shared_ptr<CountryVoidList> _voidList;
};
} // namespace Tavrin::Gameplay::Countries
