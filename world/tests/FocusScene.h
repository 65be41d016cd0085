/*
 * Extends the globe scene so that a region selection can be followed through to the camera and the
 * interface. The constructor builds an interface container and the player's host, registers both
 * with the system handler, gives the rig an animation component and adds the chunk, globkin, view
 * and focus components to the planet. It does not initialise the planet, so a test can still
 * change the public fields before it calls Initialize. The nuke selection flag outlives a scene,
 * so it is cleared both on the way in and on the way out.
 */
#pragma once
// The fixture planet with its globkins, the camera rig's flights and bands, an interface container
// holding stand-ins for the country label and bubble, and the player's host with its country event.
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/ui/CountryPanelBase.h"
#include "framework/ui/LastCountryPopUPBase.h"
#include "framework/ui/UIService.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/focus/CountryView.h"
#include "world/focus/PlanetCameraController.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/GameplayContracts.h"
#include "world/model/PlayerCountryContract.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/tests/GlobeScene.h"

#include <memory>
#include <string>

namespace world_test
{
// Keeps the last title and owner it was given for a test to read; a later call overwrites an
// earlier one.
class FakeCountryPanel : public Tavrin::UI::CountryPanelBase
{
    ENGINE_TYPE(FakeCountryPanel, Tavrin::UI::CountryPanelBase)
public:
    void SetCountryInfo(const std::string& regionTitle, const std::string& ownerName) override
    {
        Title = regionTitle;
        Owner = ownerName;
    }
    std::string Title, Owner;
};

class FakePopUp : public Tavrin::UI::LastCountryPopUPBase
{
    ENGINE_TYPE(FakePopUp, Tavrin::UI::LastCountryPopUPBase)
public:
    void SetName(const std::string& name) override { Name = name; }
    void SetScreenPosition(glm::vec2 screenPosition) override { Position = screenPosition; }
    std::string Name;
    // Both axes hold -1 until the first SetScreenPosition call.
    glm::vec2 Position{-1.f};
};

struct FocusScene : GlobeScene
{
    FocusScene()
    {
        namespace planet = Tavrin::Gameplay::Planet;
        Tavrin::Gameplay::Controllers::NukeSelection::SetSelecting(false);
        engine::GameObject* ui = Engine->CreateObject("UI");
        auto* service = ui->AddComponent<Tavrin::UI::UIService>();
        auto* container = Engine->CreateObject("MainContainer")->AddComponent<Tavrin::UI::UIContainer>();
        service->AddContainer(container);
        container->Initialize();
        Panel = Engine->CreateObject("CountryPanel", &container->Owner())->AddComponent<FakeCountryPanel>();
        PopUp = Engine->CreateObject("LastCountryPopUP", &container->Owner())->AddComponent<FakePopUp>();
        // Both start hidden, so if one is visible later, something has shown it.
        Panel->SetVisible(false);
        PopUp->SetVisible(false);
        Systems->AddSystem(ui);
        engine::GameObject* players = Engine->CreateObject("Player");
        Player = players->AddComponent<EntitySystem>()->AddEntityComponent(
            std::make_unique<Tavrin::Gameplay::Controllers::PlayerCountryHandlerBase>());
        Systems->AddSystem(players);

        namespace cs = Tavrin::Gameplay::CameraSystem;
        Animation = Rig->Controller->AddEntityComponent(std::make_unique<cs::CameraAnimationComponent>());
        Animation->Init(Rig->Controller);
        // Object and Rig are ready here because the base class constructor has already run.
        Rig->Movement->SetTransforms(Object, &Rig->Controller->Owner());

        Chunks = Add<planet::PlanetChunkSystem>();
        Globkins = Add<planet::GlobkinHandler>();
        Globkins->_globkinPrefab = "Templates/Globkins/CapitalGlobkin";
        Globkins->_regionGlobkinPrefab = "Templates/Globkins/RegionGlobkin";
        Globkins->_globkinMaterial = "Materials/GlobkinBody";
        View = Add<planet::CountryView>();
        View->_capitalSymbol = "*";
        View->_viewZoom = 0.1f;
        View->_activeCountryViewLOD.CameraState = "CLOSE";
        Focus = Add<planet::PlanetCameraController>();
        // Region focus is the starting mode; tests of country focus switch it with
        // SetSelectionType.
        Focus->_type = Tavrin::Gameplay::Planet::CountrySelectionType::ONLY_REGION;
    }
    ~FocusScene() { Tavrin::Gameplay::Controllers::NukeSelection::SetSelecting(false); }

    Tavrin::Gameplay::Countries::ICountry* Country(const std::string& key)
    {
        return Handler->GetCountry(key);
    }
    // Needs a country key that the handler knows, as the result is dereferenced at once. The
    // returned pointer does not keep the region alive.
    Tavrin::Gameplay::Countries::IRegion* Region(const std::string& country, const std::string& region)
    {
        return Country(country)->GetRegion(region).get();
    }
    // Only this region's border (and so its chunk) stays drawn.
    void DrawOnly(const std::string& regionKey)
    {
        // Sets every border, not just the wanted one, so regions drawn by an earlier call are
        // hidden again. A key that matches nothing hides them all.
        for (auto* border : Planet->CountryBorders)
            border->SetActive(border->REGION_KEY == regionKey);
    }
    // Where the focus left its point, in the planet's own space.
    glm::vec3 FocusPoint() const
    {
        engine::Transform* point = Object->Transform().Find("CameraPoint/Point");
        if (!point) throw std::runtime_error("no focus point under the planet");
        // Undoes the planet's scale of 5 along with its position and rotation, so a point 5 units
        // from the centre comes back with length 1.
        return Object->Transform().InverseTransformPoint(point->Position());
    }

    // Borrowed pointers: the objects belong to the engine, the planet or their entity systems and
    // must not be deleted here.
    FakeCountryPanel* Panel = nullptr;
    FakePopUp* PopUp = nullptr;
    Tavrin::Gameplay::Controllers::PlayerCountryHandlerBase* Player = nullptr;
    Tavrin::Gameplay::CameraSystem::CameraAnimationComponent* Animation = nullptr;
    Tavrin::Gameplay::Planet::PlanetChunkSystem* Chunks = nullptr;
    Tavrin::Gameplay::Planet::GlobkinHandler* Globkins = nullptr;
    Tavrin::Gameplay::Planet::CountryView* View = nullptr;
    Tavrin::Gameplay::Planet::PlanetCameraController* Focus = nullptr;
};
} // namespace world_test
