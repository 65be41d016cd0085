#pragma once
// A country: its name, flag and colour and the regions it owns, with a lazily resolved capital.
#include "world/model/Interfaces.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Tavrin::Gameplay::Countries
{
class Country : public virtual ICountry, public Base::IChangeNotifier
{
public:
    Country(std::string name, std::string key, std::string flag)
        : _countryName(std::move(name)), _countryKey(std::move(key)), _countryFlag(std::move(flag))
    {
    }
    ~Country() override;
    Country(const Country&) = delete;
    Country& operator=(const Country&) = delete;

    void UpdateValues(std::string name, std::string key, std::string flag);
    // Sets the key alone: a cached capital stays until the next capital write or a read that misses it.
    void SetCapitalKey(std::string key) { _capitalKey = std::move(key); }
    const std::string& CapitalKey() const { return _capitalKey; }

    const std::string& Name() const override { return _countryName; }
    void SetName(const std::string& name) override { _countryName = name; }
    const std::string& Flag() const override { return _countryFlag; }
    void SetFlag(const std::string& flag) override;
    const engine::Color& Color() const override { return _color; }
    void SetColor(const engine::Color& color) { _color = color; }
    std::shared_ptr<IRegion> Capital() override;
    void SetCapital(const std::shared_ptr<IRegion>& region) override;
    const RegionList& Regions() const override { return _countryRegions; }
    void AddRegion(std::shared_ptr<IRegion> region) override;
    bool RemoveRegion(const IRegion* region) override;
    std::shared_ptr<IRegion> GetRegion(const std::string& key) const override;
    const std::string& Key() const override { return _countryKey; }
    Base::OnChanged& OnChanged() override { return _onChanged; }
    const glm::vec3& MiddlePosition() const { return _middlePosition; }
    void SetMiddlePosition(const glm::vec3& position) { _middlePosition = position; }

    // From now on every region change (and every unit change of a region) reaches this country's listeners.
    void SubscribeToRegions();
    bool Subscribed() const { return _subscribed; }

    // Deep copy of regions and units; no cached capital, not subscribed.
    static std::shared_ptr<Country> CopyFrom(const Country& country);

private:
    void Hook(IRegion& region);

    std::string _countryName;
    std::string _countryKey;
    std::string _capitalKey;
    std::string _countryFlag;
    engine::Color _color;
    glm::vec3 _middlePosition{0.f};
    RegionList _countryRegions;
    std::shared_ptr<IRegion> _capital;
    Base::OnChanged _onChanged;
    bool _subscribed = false;
    std::unordered_map<const IRegion*, engine::Connection> _regionHooks;
};
} // namespace Tavrin::Gameplay::Countries
