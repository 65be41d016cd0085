/*
 * Sets up a planet host on a test engine so that a test can add planet components first and call
 * Initialize once the set is ready. The planet takes ownership of each added component, and the
 * returned pointer is for access only. Static state of the exceptor and the unit loader is reset
 * before and after each scene, so nothing carries over between tests.
 */
#pragma once
// A headless planet over the fixture planet: the host object and its components, initialised on demand.
#include "engine/testing/TestEngine.h"
#include "world/model/CountryExceptor.h"
#include "world/model/UnitLoader.h"
#include "world/planet/MeshImporterComponent.h"
#include "world/planet/PlanetSystem.h"

#include <memory>

namespace world_test
{
class PlanetScene
{
public:
    PlanetScene()
    {
        Tavrin::Gameplay::Countries::CountryExceptor::Reset();
        Tavrin::Gameplay::Utils::UnitLoader::Reset();
        Object = Engine->CreateObject("Planet");
        Planet = Object->AddComponent<Tavrin::Gameplay::Planet::PlanetSystem>();
    }
    ~PlanetScene()
    {
        // The destructor body runs before the Engine member is destroyed, so these resets happen
        // while the engine still exists.
        Tavrin::Gameplay::Countries::CountryExceptor::Reset();
        Tavrin::Gameplay::Utils::UnitLoader::Reset();
    }

    Tavrin::Gameplay::Planet::MeshImporterComponent* AddImporter()
    {
        auto importer = std::make_unique<Tavrin::Gameplay::Planet::MeshImporterComponent>();
        importer->_planetName = "Fixture";
        importer->_LODLevels = {"LOD0"};
        return Planet->AddEntityComponent(std::move(importer));
    }
    template <class T> T* Add() { return Planet->AddEntityComponent(std::make_unique<T>()); }
    void Initialize() { Planet->Initialize(nullptr); }

    engine::testing::TestEngine Engine{GLOBKINS_TEST_DATA_DIR};
    engine::GameObject* Object = nullptr;
    Tavrin::Gameplay::Planet::PlanetSystem* Planet = nullptr;
};
} // namespace world_test
