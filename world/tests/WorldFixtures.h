/*
 * Builds regions and countries in memory, with no engine or asset files, and counts change
 * notifications. Regions made by MakeRegion are passed to MakeCountry, which shares them with the
 * caller, so a test can keep its pointer and change a region the country already holds.
 */
#pragma once
// Small hand-made worlds for the tests.
#include "world/model/Country.h"
#include "world/model/Region.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

namespace world_test
{
using namespace Tavrin::Gameplay::Countries;

inline std::shared_ptr<Region> MakeRegion(const std::string& key, std::array<int, 3> armies = {0, 0, 0},
                                          glm::vec3 middle = {1, 0, 0})
{
    auto r = std::make_shared<Region>(key);
    r->SetName(key + " land");
    r->SetMiddlePosition(middle);
    static const char* keys[] = {"infantry", "armor", "aviation"};
    for (int i = 0; i < 3; ++i)
    {
        auto a = std::make_shared<Army>(keys[i]);
        // Levels go by position: {2, 0, 5} means infantry 2, armor 0 and aviation 5.
        a->SetLevel(armies[size_t(i)]);
        r->AddArmy(a);
    }
    r->AddBuilding(
        std::make_shared<Building>("city", "city", TransformData({1, 0, 0}, {0, 0, 0}, {1, 1, 1})));
    // The factory gets no transform, so both the placed and the unplaced kind of building are
    // present.
    r->AddBuilding(std::make_shared<Building>("factory", "factory", std::nullopt));
    return r;
}

inline std::shared_ptr<Country> MakeCountry(const std::string& key,
                                            std::initializer_list<std::shared_ptr<Region>> regions,
                                            const std::string& name = "")
{
    // Without a name, key "AAA" gives the name "AAA name" and the flag path "Flags/AAA".
    auto c = std::make_shared<Country>(name.empty() ? key + " name" : name, key, "Flags/" + key);
    for (auto& r : regions)
        c->AddRegion(r);
    return c;
}

// Counts the notifications of one notifier.
struct ChangeCounter
{
    explicit ChangeCounter(Tavrin::Gameplay::Base::IChangeNotifier& n)
        : Connection(n.OnChanged().Subscribe([this](Tavrin::Gameplay::Base::IChangeNotifier*) { ++Count; }))
    {
    }
    // Declared before Connection, so it is zero before the subscription exists and outlives it.
    int Count = 0;
    engine::ScopedConnection Connection;
};
} // namespace world_test
