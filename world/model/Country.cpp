/*
 * Keeps a country's regions and capital, and passes region changes on to the country's own
 * listeners. The capital is held as a key plus a cached pointer, and Capital() reconciles the two
 * when it is read. Region changes get through only once SubscribeToRegions has run; from then on
 * AddRegion and RemoveRegion keep the hooks in step with the list.
 */
#include "world/model/Country.h"

#include "world/model/Region.h"

#include <algorithm>

namespace Tavrin::Gameplay::Countries
{
Country::~Country()
{
    // Regions are shared and can outlive the country, while each hook captures this, so a
    // connection left in place would call into a destroyed object.
    for (auto& [region, connection] : _regionHooks)
        connection.Disconnect();
}

void Country::UpdateValues(std::string name, std::string key, std::string flag)
{
    _countryName = std::move(name);
    _countryKey = std::move(key);
    _countryFlag = std::move(flag);
}

void Country::SetFlag(const std::string& flag)
{
    _countryFlag = flag;
    _onChanged.Raise(static_cast<Base::IChangeNotifier*>(this));
}

std::shared_ptr<IRegion> Country::Capital()
{
    if (_countryRegions.empty()) return nullptr;
    // An empty key means no capital is chosen: the first region is taken and its key stored, so
    // later reads stay with it.
    if (_capitalKey.empty())
    {
        _capital = _countryRegions.front();
        _capitalKey = _capital->Key();
        return _capital;
    }
    if (_capital) return _capital;
    for (auto& r : _countryRegions)
        if (r->Key() == _capitalKey) return _capital = r;
    // No owned region has the key, so the first one replaces it: with regions A and B and key C, A
    // is returned and the key becomes A.
    _capital = _countryRegions.front();
    _capitalKey = _capital->Key();
    return _capital;
}

void Country::SetCapital(const std::shared_ptr<IRegion>& region)
{
    _capitalKey = region ? region->Key() : std::string();
    _capital = region;
}

void Country::Hook(IRegion& region)
{
    auto* notifier = dynamic_cast<Base::IChangeNotifier*>(&region);
    // A second hook on the same region would raise every change twice.
    if (!notifier || _regionHooks.count(&region)) return;
    // Listeners get this country as the sender, not the region that changed.
    _regionHooks[&region] =
        notifier->OnChanged().Subscribe([this](Base::IChangeNotifier*) { _onChanged.Raise(this); });
}

void Country::AddRegion(std::shared_ptr<IRegion> region)
{
    _countryRegions.push_back(region);
    if (_subscribed)
    {
        Hook(*region);
        region->SubscribeToUnits();
    }
}

bool Country::RemoveRegion(const IRegion* region)
{
    auto it = std::find_if(_countryRegions.begin(), _countryRegions.end(),
                           [region](const std::shared_ptr<IRegion>& r) { return r.get() == region; });
    const bool removed = it != _countryRegions.end();
    // Keep the region alive until we are done reading its key.
    std::shared_ptr<IRegion> keep = removed ? *it : nullptr;
    if (removed)
    {
        _countryRegions.erase(it);
        if (_subscribed)
        {
            auto hook = _regionHooks.find(region);
            if (hook != _regionHooks.end())
            {
                hook->second.Disconnect();
                _regionHooks.erase(hook);
            }
        }
    }
    // With the key empty, the next Capital() ignores the cached pointer and picks the first region
    // left.
    if (region && _capitalKey == region->Key()) _capitalKey.clear();
    return removed;
}

std::shared_ptr<IRegion> Country::GetRegion(const std::string& key) const
{
    for (auto& r : _countryRegions)
        if (r->Key() == key) return r;
    return nullptr;
}

void Country::SubscribeToRegions()
{
    for (auto& r : _countryRegions)
        Hook(*r);
    _subscribed = true;
}

std::shared_ptr<Country> Country::CopyFrom(const Country& country)
{
    auto copy = std::make_shared<Country>(country._countryName, country._countryKey, country._countryFlag);
    copy->_color = country._color;
    copy->_middlePosition = country._middlePosition;
    // Only the key is copied; the copy's first Capital() call finds its own region by it, not the
    // source's.
    copy->_capitalKey = country._capitalKey;
    copy->_countryRegions.reserve(country._countryRegions.size());
    for (auto& r : country._countryRegions)
        if (auto* region = dynamic_cast<const Region*>(r.get()))
            copy->_countryRegions.push_back(Region::CopyFrom(*region));
    return copy;
}
} // namespace Tavrin::Gameplay::Countries
