/*
 * Starts the main scene on a save that already names a country and hands tests plain pointers into
 * it. SetUp writes the save before Load, because the scene takes its starting state from that
 * file; Load then finds the objects and listens on the event bus. Restart puts a new engine on the
 * same data and runs Load again, so pointers a test took earlier no longer hold.
 */
#pragma once
// The real main scene in play: a saved player country, the planet registry, the bus and the gameplay
// components, for the tests of computer battles, upgrades and their marks.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/testing/TestEngine.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace apptest
{
using Levels = std::array<int, 3>;

// Slot i is the level of army i, the same order SetArmies writes, so levels read here can be put
// back unchanged. The region must have at least three armies.
inline Levels LevelsOf(const Tavrin::Gameplay::Countries::IRegion& region)
{
    return {region.Armies()[0]->Level(), region.Armies()[1]->Level(), region.Armies()[2]->Level()};
}

inline void SetArmies(Tavrin::Gameplay::Countries::IRegion& region, const Levels& levels)
{
    for (size_t i = 0; i < 3; ++i)
        region.Armies()[i]->SetLevel(levels[i]);
}

struct PlayingWorld : ::testing::Test
{
    using Country = Tavrin::Gameplay::Countries::ICountry;
    using Region = Tavrin::Gameplay::Countries::IRegion;

    void SetUp() override
    {
        SavePlayerCountry(E.Data.Path());
        Load();
    }
    void Load()
    {
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        E->LoadScene("Main");
        E.Frames(2);
        Entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        Planet = E->Find("Planet")->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>();
        Registry = Planet->GetEntityComponent<Tavrin::Gameplay::Planet::CountryHandler>();
        Player = Entities->GetEntityComponent<Tavrin::Gameplay::Controllers::PlayerCountryHandler>()
                     ->PlayerCountry();
        // From SetUp, a failure here keeps the test body from running. From Restart it only leaves
        // Load, before the new subscription is made.
        ASSERT_NE(Player, nullptr);
        Codes.clear();
        _codes = Entities->GetEntityComponent<Tavrin::Gameplay::Controllers::GameplayEventTracker>()
                     ->OnEventTriggered.Subscribe(
                         [this](const std::string& code, const Tavrin::Gameplay::EventArgs& args)
                         {
                             Codes.push_back(code);
                             Args.push_back(args);
                         });
    }
    void Restart()
    {
        // The bus goes away with the old engine, so the connection is cut while the bus still
        // exists.
        _codes.Disconnect();
        RestartEngine(E);
        Load();
    }
    template <class T> T* Component() const { return Entities->GetEntityComponent<T>(); }

    // Computer countries that can be attacked, in planet order.
    std::vector<Country*> ComputerCountries(size_t minRegions = 2) const
    {
        std::vector<Country*> out;
        for (Country* c : Registry->Countries())
            if (c != Player && c->Regions().size() >= minRegions &&
                !Tavrin::Gameplay::Countries::CountryExceptor::IsBlacklisted(*c))
                out.push_back(c);
        return out;
    }
    // A region of the player's that is not the capital.
    Region* PlayerOutpost() const
    {
        // Gives null when the capital is the player's only region.
        for (auto& r : Player->Regions())
            if (r != Player->Capital()) return r.get();
        return nullptr;
    }

    engine::testing::TestEngine E;
    EntitySystem* Entities = nullptr;
    Tavrin::Gameplay::Planet::PlanetSystem* Planet = nullptr;
    Tavrin::Gameplay::Planet::CountryHandler* Registry = nullptr;
    Country* Player = nullptr;
    std::vector<std::string> Codes;
    std::vector<Tavrin::Gameplay::EventArgs> Args;

private:
    // Declared after E and so destroyed before it: the handler, which captures this fixture, is
    // gone before the engine is torn down.
    engine::ScopedConnection _codes;
};
} // namespace apptest
