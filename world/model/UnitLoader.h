#pragma once
// The army and building balance assets, loaded once by path and kept for the run.
#include "world/model/GenerationData.h"
#include "world/model/Interfaces.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Utils
{
class UnitLoader
{
public:
    using ArmyList = std::vector<std::shared_ptr<Planet::GenerationArmyData>>;
    using BuildingList = std::vector<std::shared_ptr<Planet::GenerationBuildingData>>;

    // In file-name order.
    static const ArmyList& ArmyData();
    static const BuildingList& BuildingData();
    static const std::map<std::string, int>& ArmyPowers();
    // Throws when two assets share a key.
    static const std::map<std::string, std::shared_ptr<Planet::GenerationBuildingData>>&
    BuildingsDictionary();
    // Sum of level × power over the region's armies; a key without an asset weighs 1.
    static int GetArmyStrength(const Countries::IRegion& region);
    // Forgets every cache (a test switching asset roots).
    static void Reset();
};
} // namespace Tavrin::Gameplay::Utils
