/*
 * Keeps a region's units wired to its change event. A hooked unit calls TriggerChangeEvent when
 * its level is set, and the region then raises its own event. Units passed to AddArmy and
 * AddBuilding stay unhooked until SubscribeToUnits runs, while those made from a key are hooked at
 * once.
 */
#include "world/model/Region.h"

namespace Tavrin::Gameplay::Countries
{
void Region::SetExplored(bool explored)
{
    _explored = explored;
    TriggerChangeEvent();
}

void Region::TriggerChangeEvent()
{
    if (_onChanged.HasListeners()) _onChanged.Raise(static_cast<Base::IChangeNotifier*>(this));
}

// A unit holds one raw region pointer, so hooking it to another region replaces the first.
void Region::Hook(Unit& unit)
{
    unit.HookRegion(this);
}

void Region::SubscribeToUnits()
{
    // One pass is enough, because units added after it are hooked as they arrive.
    if (_subscribed) return;
    for (auto& a : _armies)
        if (auto* u = dynamic_cast<Unit*>(a.get())) Hook(*u);
    for (auto& b : _buildings)
        if (auto* u = dynamic_cast<Unit*>(b.get())) Hook(*u);
    _subscribed = true;
}

void Region::AddBuildingType(const std::string& key)
{
    // The new building starts at level 0, and adding it raises no change event.
    auto building = std::make_shared<Building>(key, "", ::TransformData({0, 0, 0}, {0, 0, 0}, {1, 1, 1}));
    Hook(*building);
    _buildings.push_back(std::move(building));
}

void Region::AddArmyType(const std::string& key)
{
    auto army = std::make_shared<Army>(key);
    Hook(*army);
    _armies.push_back(std::move(army));
}

void Region::AddArmy(std::shared_ptr<Army> army)
{
    if (_subscribed) Hook(*army);
    _armies.push_back(std::move(army));
}

void Region::AddBuilding(std::shared_ptr<Building> building)
{
    if (_subscribed) Hook(*building);
    _buildings.push_back(std::move(building));
}

std::shared_ptr<Region> Region::CopyFrom(const Region& region)
{
    auto copy = std::make_shared<Region>(region._regionKey);
    copy->_regionName = region._regionName;
    copy->_maxBuildingsLevel = region._maxBuildingsLevel;
    copy->_maxArmiesLevel = region._maxArmiesLevel;
    copy->_regionVertices = region._regionVertices;
    copy->_outlineVertices = region._outlineVertices;
    copy->_middlePosition = region._middlePosition;
    copy->_armies.reserve(region._armies.size());
    // Units are cloned, not shared, so setting a level on the copy leaves the source alone. They
    // stay unhooked until the copy's own SubscribeToUnits.
    for (auto& a : region._armies)
        if (auto* army = dynamic_cast<const Army*>(a.get())) copy->_armies.push_back(Army::CopyFrom(*army));
    copy->_buildings.reserve(region._buildings.size());
    for (auto& b : region._buildings)
        if (auto* building = dynamic_cast<const Building*>(b.get()))
            copy->_buildings.push_back(Building::CopyFrom(*building));
    return copy;
}
} // namespace Tavrin::Gameplay::Countries
