#pragma once
// Contracts of the world model. Every region holds exactly three armies in the same type order;
// buildings are any number. Lists hand out shared pointers because regions move between countries.
#include "engine/Math.h"
#include "world/model/IItem.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Countries
{
class IUnit : public virtual Base::IItem
{
public:
    virtual int Level() const = 0;
    virtual void SetLevel(int level) = 0;
};

class IArmy : public virtual IUnit
{
};

class IBuilding : public virtual IUnit
{
public:
    virtual void UpdateKey(const std::string& key) = 0;
};

using ArmyList = std::vector<std::shared_ptr<IArmy>>;
using BuildingList = std::vector<std::shared_ptr<IBuilding>>;

class IForces
{
public:
    virtual ~IForces() = default;
    virtual const ArmyList& Armies() const = 0;
};

class IEstate
{
public:
    virtual ~IEstate() = default;
    virtual const BuildingList& Buildings() const = 0;
    virtual void AddBuildingType(const std::string& key) = 0;
    virtual void AddArmyType(const std::string& key) = 0;
};

// Region objects also implement Base::IChangeNotifier; listeners cast to it.
class IRegion : public virtual Base::IItem, public virtual IForces, public virtual IEstate
{
public:
    virtual bool Explored() const = 0;
    virtual void SetExplored(bool explored) = 0;
    virtual const std::string& Name() const = 0;
    virtual const glm::vec3& MiddlePosition() const = 0;
    virtual const std::vector<glm::vec3>& OutlineVertices() const = 0;
    virtual void SubscribeToUnits() = 0;
    virtual void TriggerChangeEvent() = 0;
};

using RegionList = std::vector<std::shared_ptr<IRegion>>;

class ICountry : public virtual Base::IItem
{
public:
    virtual const std::string& Name() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // The flag is a sprite asset path.
    virtual const std::string& Flag() const = 0;
    virtual void SetFlag(const std::string& flag) = 0;
    virtual const engine::Color& Color() const = 0;
    virtual std::shared_ptr<IRegion> Capital() = 0;
    virtual void SetCapital(const std::shared_ptr<IRegion>& region) = 0;
    virtual const RegionList& Regions() const = 0;
    virtual void AddRegion(std::shared_ptr<IRegion> region) = 0;
    virtual bool RemoveRegion(const IRegion* region) = 0;
    virtual std::shared_ptr<IRegion> GetRegion(const std::string& key) const = 0;
};

using CountryList = std::vector<std::shared_ptr<ICountry>>;
} // namespace Tavrin::Gameplay::Countries
