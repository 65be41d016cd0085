/*
 * Builds a test world in its constructor: a fresh engine, a system registry, a camera rig and a
 * planet that carries the import, country, border and outline components. The planet itself is
 * initialised only by Initialize, which leaves a gap where derived scenes add components through
 * Add and tests change settings. The country exceptor and the unit loader keep state outside the
 * scene, so both are reset before the build and again on destruction to keep tests independent.
 */
#pragma once
// The planet host with the globe's views over a chosen planet, the camera rig in the system
// registry, and the camera looking at a latitude and longitude from the rig's distance.
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestEngine.h"
#include "framework/runtime/SystemHandler.h"
#include "world/borders/BorderMaterialController.h"
#include "world/borders/CountryBorderPainter.h"
#include "world/borders/OutlineHandler.h"
#include "world/borders/OutlineView.h"
#include "world/borders/SettingMaterialHandler.h"
#include "world/model/CountryExceptor.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/MeshImporterComponent.h"
#include "world/planet/PlanetSystem.h"
#include "world/tests/TestCameraRig.h"

#include <cmath>
#include <memory>

namespace world_test
{
class GlobeScene
{
public:
    // Serves as the planet's local scale, so length 1 in the planet's space is 5 units in the
    // world.
    static constexpr float RADIUS = 5;
    // Measured from the origin, so LookAt leaves the camera 16 - 5 = 11 units above a sphere of
    // RADIUS around it.
    static constexpr float DISTANCE = 16;

    explicit GlobeScene(const std::string& assets = GLOBKINS_TEST_DATA_DIR,
                        const std::string& planet = "Fixture")
        : Engine(assets)
    {
        Tavrin::Gameplay::Countries::CountryExceptor::Reset();
        Tavrin::Gameplay::Utils::UnitLoader::Reset();
        engine::GameObject* systems = Engine->CreateObject("Systems");
        Systems = systems->AddComponent<SystemHandler>();
        engine::GameObject* rigObject = Engine->CreateObject("CameraRig");
        Camera = rigObject->AddComponent<engine::render::Camera>();
        Camera->FieldOfView = 50;
        Camera->BackgroundColor = engine::Color(0.05f, 0.08f, 0.16f);
        Rig = std::make_unique<TestCameraRig>(rigObject, Camera);
        Object = Engine->CreateObject("Planet");
        Object->Transform().SetLocalScale(glm::vec3(RADIUS));
        Planet = Object->AddComponent<Tavrin::Gameplay::Planet::PlanetSystem>();
        Systems->AddSystem(Object);
        Systems->AddSystem(rigObject);
        auto& rs = Engine->System<engine::render::RenderSystem>();
        Object->AddComponent<engine::render::MeshRenderer>()->Materials = {
            rs.LoadMaterial(MATERIALS + "Ocean")};

        // All fields are set before the move, because the local pointer is empty afterwards;
        // Importer then refers to the component.
        auto importer = std::make_unique<Tavrin::Gameplay::Planet::MeshImporterComponent>();
        importer->_planetName = planet;
        importer->_LODLevels = {"LOD0"};
        importer->_bordersMaterialSource = MATERIALS + "Border";
        importer->_secondMaterialSource = MATERIALS + "BorderFlat";
        importer->InvisibleMaterial = MATERIALS + "BorderInvisible";
        Importer = Planet->AddEntityComponent(std::move(importer));
        Handler = Add<Tavrin::Gameplay::Planet::CountryHandler>();
        Painter = Add<Tavrin::Gameplay::Planet::CountryBorderPainter>();
        Materials = Add<Tavrin::Gameplay::Planet::BorderMaterialController>();
        Add<Tavrin::Gameplay::Planet::SettingMaterialHandler>();
        Outlines = Add<Tavrin::Gameplay::Planet::OutlineHandler>();
        Outlines->_regionOutlineMaterial = MATERIALS + "RegionLine";
        Outlines->_countryOutlineMaterial = MATERIALS + "CountryLine";
        Outlines->_regionOutlineOpdacity = 0.45f;
        OutlineView = Add<Tavrin::Gameplay::Planet::OutlineView>();
    }
    ~GlobeScene()
    {
        Tavrin::Gameplay::Countries::CountryExceptor::Reset();
        Tavrin::Gameplay::Utils::UnitLoader::Reset();
    }

    // The planet takes ownership of the new component. The returned pointer is for setting fields
    // and for checks.
    template <class T> T* Add() { return Planet->AddEntityComponent(std::make_unique<T>()); }
    void Initialize() { Planet->Initialize(Systems); }

    void LookAt(float latitude, float longitude)
    {
        const float la = glm::radians(latitude), lo = glm::radians(longitude);
        // A unit vector: latitude 0 and longitude 0 give (1, 0, 0), latitude 90 gives (0, 1, 0),
        // and longitude 90 on the equator gives (0, 0, -1), so growing longitude turns from +x
        // towards -z.
        const glm::vec3 direction(std::cos(la) * std::cos(lo), std::sin(la), -std::cos(la) * std::sin(lo));
        Camera->Transform().SetPosition(direction * DISTANCE);
        // Faces back along the same line, which keeps the origin in the middle of the view.
        Camera->Transform().SetRotation(engine::LookRotation(-direction));
    }

    // Built from the game's asset folder and not from the constructor's assets argument, so a
    // scene on test data still names the same materials.
    inline static const std::string MATERIALS = std::string(GLOBKINS_ASSETS_DIR) + "/Materials/";
    engine::testing::TestEngine Engine;
    SystemHandler* Systems = nullptr;
    engine::render::Camera* Camera = nullptr;
    // Declared after Engine and so destroyed before it; the rig was built from an object and a
    // camera that live in the engine.
    std::unique_ptr<TestCameraRig> Rig;
    engine::GameObject* Object = nullptr;
    Tavrin::Gameplay::Planet::PlanetSystem* Planet = nullptr;
    Tavrin::Gameplay::Planet::MeshImporterComponent* Importer = nullptr;
    Tavrin::Gameplay::Planet::CountryHandler* Handler = nullptr;
    Tavrin::Gameplay::Planet::CountryBorderPainter* Painter = nullptr;
    Tavrin::Gameplay::Planet::BorderMaterialController* Materials = nullptr;
    Tavrin::Gameplay::Planet::OutlineHandler* Outlines = nullptr;
    Tavrin::Gameplay::Planet::OutlineView* OutlineView = nullptr;
};
} // namespace world_test
