#pragma once
// One region of the globe: its armies and buildings, its outline and the mesh vertices it paints.
#include "world/model/Unit.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Countries
{
class Region : public virtual IRegion, public Base::IChangeNotifier
{
public:
    explicit Region(std::string key) : _regionKey(std::move(key)) {}

    bool Explored() const override { return _explored; }
    // Raises also when the flag stays the same.
    void SetExplored(bool explored) override;
    const std::string& Name() const override { return _regionName; }
    const glm::vec3& MiddlePosition() const override { return _middlePosition; }
    const std::vector<glm::vec3>& OutlineVertices() const override { return _outlineVertices; }
    // Unit changes reach the region's listeners only from the first call on.
    void SubscribeToUnits() override;
    void TriggerChangeEvent() override;
    const std::string& Key() const override { return _regionKey; }
    const ArmyList& Armies() const override { return _armies; }
    const BuildingList& Buildings() const override { return _buildings; }
    void AddBuildingType(const std::string& key) override;
    void AddArmyType(const std::string& key) override;
    Base::OnChanged& OnChanged() override { return _onChanged; }
    const std::vector<int>& Vertices() const { return _regionVertices; }
    void SetMiddlePosition(const glm::vec3& position) { _middlePosition = position; }

    int MaxBuildingsLevel() const { return _maxBuildingsLevel; }
    int MaxArmiesLevel() const { return _maxArmiesLevel; }

    // Filled by the countries asset loader.
    void SetName(std::string name) { _regionName = std::move(name); }
    void SetMaxLevels(int buildings, int armies)
    {
        _maxBuildingsLevel = buildings;
        _maxArmiesLevel = armies;
    }
    std::vector<int>& MutableVertices() { return _regionVertices; }
    std::vector<glm::vec3>& MutableOutline() { return _outlineVertices; }
    void AddArmy(std::shared_ptr<Army> army);
    void AddBuilding(std::shared_ptr<Building> building);

    // Same key, shape, name, limits and units; not explored, no listeners, not subscribed.
    static std::shared_ptr<Region> CopyFrom(const Region& region);

private:
    void Hook(Unit& unit);

    std::string _regionKey;
    std::string _regionName;
    int _maxBuildingsLevel = 0;
    int _maxArmiesLevel = 0;
    std::vector<int> _regionVertices;
    std::vector<glm::vec3> _outlineVertices;
    glm::vec3 _middlePosition{0.f};
    BuildingList _buildings;
    ArmyList _armies;
    bool _explored = false;
    Base::OnChanged _onChanged;
    bool _subscribed = false;
};
} // namespace Tavrin::Gameplay::Countries
