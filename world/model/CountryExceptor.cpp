/*
 * Answers whether a country is on one of two asset lists, by exact string comparison. Each list is
 * loaded on its first query, from the first matching asset in the settings folder, and is then
 * kept in a static pointer shared by all callers until Reset.
 */
#include "world/model/CountryExceptor.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <algorithm>

namespace Tavrin::Gameplay::Countries
{
ENGINE_REGISTER(CountryBlacklist, "Tavrin.Gameplay.Countries.CountryBlacklist")
ENGINE_REGISTER(CountryVoidList, "Tavrin.Gameplay.Countries.CountryVoidList")

namespace
{
const char* const SETTINGS_FOLDER = "CountrySettings";

bool ListContains(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <class T> std::shared_ptr<T> FirstUnderSettings()
{
    auto all = engine::Engine::Current().GetAssets().LoadAll<T>(SETTINGS_FOLDER, true);
    // The throw leaves the caller's static pointer null, so the next query tries to load again.
    if (all.empty())
        throw std::out_of_range("No " + T::StaticType().ShortName + " asset under " + SETTINGS_FOLDER);
    return all.front();
}
} // namespace

std::shared_ptr<CountryBlacklist> CountryExceptor::_blackList;
std::shared_ptr<CountryVoidList> CountryExceptor::_voidList;

void CountryBlacklist::BindFields(engine::FieldReader& r)
{
    engine::DataAsset::BindFields(r);
    r.Field("_countryIdentifiers", _countryIdentifiers);
}

bool CountryBlacklist::Contains(const std::string& id) const
{
    return ListContains(_countryIdentifiers, id);
}

void CountryVoidList::BindFields(engine::FieldReader& r)
{
    engine::DataAsset::BindFields(r);
    r.Field("_countryIdentifiers", _countryIdentifiers);
}

bool CountryVoidList::Contains(const std::string& id) const
{
    return ListContains(_countryIdentifiers, id);
}

CountryBlacklist& CountryExceptor::BlackList()
{
    if (!_blackList) _blackList = FirstUnderSettings<CountryBlacklist>();
    return *_blackList;
}

CountryVoidList& CountryExceptor::VoidList()
{
    if (!_voidList) _voidList = FirstUnderSettings<CountryVoidList>();
    return *_voidList;
}

const std::string& CountryExceptor::GetUndefinedCountry()
{
    // Throws std::out_of_range when the list is empty. The reference points into the cached asset,
    // so copy the string if it must outlast a Reset.
    return BlackList().Get(0);
}

bool CountryExceptor::IsBlacklisted(const ICountry& country)
{
    auto& list = BlackList();
    // An entry may be either a display name or a key; one match is enough.
    return list.Contains(country.Name()) || list.Contains(country.Key());
}

bool CountryExceptor::IsVoidlistedByName(const std::string& name)
{
    return VoidList().Contains(name);
}

void CountryExceptor::Reset()
{
    // The next query after this loads the list anew.
    _blackList.reset();
    _voidList.reset();
}
} // namespace Tavrin::Gameplay::Countries
