#pragma once
// Keyed units with a level that is never below 0: armies and buildings.
#include "world/model/Interfaces.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

// Where a building stands on its region.
class TransformData
{
public:
    TransformData() = default;
    TransformData(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale)
        : Position(position), Rotation(rotation), Scale(scale)
    {
    }
    glm::vec3 Position{0.f};
    glm::vec3 Rotation{0.f};
    glm::vec3 Scale{1.f};
};

namespace Tavrin::Gameplay::Countries
{
class Unit : public virtual IUnit, public Base::IChangeNotifier
{
public:
    explicit Unit(std::string key) : _key(std::move(key)) {}

    int Level() const override { return _level; }
    // Raises even when the level stays the same.
    void SetLevel(int level) override;
    const std::string& Key() const override { return _key; }
    Base::OnChanged& OnChanged() override { return _onChanged; }

    // The owning region's unit handler: told after the unit's own listeners. A direct call rather
    // than a subscription, because battles change six units at a time.
    void HookRegion(IRegion* region) { _region = region; }
    IRegion* HookedRegion() const { return _region; }

protected:
    std::string _key;
    int _level = 0;
    Base::OnChanged _onChanged;
    IRegion* _region = nullptr;
};

class Army : public Unit, public IArmy
{
public:
    using Unit::Unit;
    static std::shared_ptr<Army> CopyFrom(const Army& army);
};

class Building : public Unit, public IBuilding
{
public:
    using Unit::Unit;
    Building(std::string key, std::string modelKey, std::optional<::TransformData> transform)
        : Unit(std::move(key)), _transformData(std::move(transform)), _modelKey(std::move(modelKey))
    {
    }

    // Silent: a key fix-up is not a change anyone reacts to.
    void UpdateKey(const std::string& key) override { _key = key; }
    const std::string& ModelKey() const { return _modelKey; }
    const std::optional<::TransformData>& TransformData() const { return _transformData; }
    void SetTransformData(std::optional<::TransformData> data) { _transformData = std::move(data); }

    static std::shared_ptr<Building> CopyFrom(const Building& building);

private:
    std::optional<::TransformData> _transformData;
    std::string _modelKey;
};
} // namespace Tavrin::Gameplay::Countries
