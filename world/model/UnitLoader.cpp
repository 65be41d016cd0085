/*
 * Loads the balance assets on first use and derives lookups by key from them. Each getter fills
 * its own cache; the two maps are built from the lists, so asking for a map loads its list too.
 * The getters return references into the caches, which no longer hold after Reset.
 */
#include "world/model/UnitLoader.h"

#include "engine/Engine.h"

#include <optional>
#include <stdexcept>

namespace Tavrin::Gameplay::Utils
{
namespace
{
std::optional<UnitLoader::ArmyList> _armyData;
std::optional<UnitLoader::BuildingList> _buildingData;
std::optional<std::map<std::string, int>> _armyPowers;
std::optional<std::map<std::string, std::shared_ptr<Planet::GenerationBuildingData>>> _buildingsDictionary;

template <class T> std::vector<std::shared_ptr<T>> LoadFolder(const char* folder)
{
    return engine::Engine::Current().GetAssets().LoadAll<T>(folder);
}
} // namespace

const UnitLoader::ArmyList& UnitLoader::ArmyData()
{
    if (!_armyData) _armyData = LoadFolder<Planet::GenerationArmyData>("Balance/Armies");
    return *_armyData;
}

const UnitLoader::BuildingList& UnitLoader::BuildingData()
{
    if (!_buildingData) _buildingData = LoadFolder<Planet::GenerationBuildingData>("Balance/Buildings");
    return *_buildingData;
}

const std::map<std::string, int>& UnitLoader::ArmyPowers()
{
    if (!_armyPowers)
    {
        // Built in a local and stored only when complete, so a duplicate key throws with the cache
        // still empty and the next call tries again.
        std::map<std::string, int> powers;
        for (auto& a : ArmyData())
            if (!powers.emplace(a->Key(), a->Power()).second)
                throw std::runtime_error("Duplicate army key " + a->Key() + " in Balance/Armies");
        _armyPowers = std::move(powers);
    }
    return *_armyPowers;
}

const std::map<std::string, std::shared_ptr<Planet::GenerationBuildingData>>&
UnitLoader::BuildingsDictionary()
{
    if (!_buildingsDictionary)
    {
        // The map shares the asset objects with the list and, like the powers, is stored only when
        // complete.
        std::map<std::string, std::shared_ptr<Planet::GenerationBuildingData>> byKey;
        for (auto& b : BuildingData())
            if (!byKey.emplace(b->Key(), b).second)
                throw std::runtime_error("Duplicate building key " + b->Key() + " in Balance/Buildings");
        _buildingsDictionary = std::move(byKey);
    }
    return *_buildingsDictionary;
}

int UnitLoader::GetArmyStrength(const Countries::IRegion& region)
{
    const auto& powers = ArmyPowers();
    int strength = 0;
    for (auto& army : region.Armies())
    {
        // Level 3 with power 5 adds 15; level 3 with an unknown key adds 3.
        auto it = powers.find(army->Key());
        strength += army->Level() * (it == powers.end() ? 1 : it->second);
    }
    return strength;
}

void UnitLoader::Reset()
{
    // All four go together, since a map left behind would still describe the old lists.
    _armyData.reset();
    _buildingData.reset();
    _armyPowers.reset();
    _buildingsDictionary.reset();
}
} // namespace Tavrin::Gameplay::Utils
