// A scripted tap on the globe in the main scene: the region under it is selected and outlined, and
// the camera flies to it.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/render/Outline.h"
#include "engine/testing/TestEngine.h"
#include "framework/camera/CameraMovementComponent.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/focus/PlanetCameraController.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

TEST(ScenarioFocusTest, ATappedRegionIsOutlinedAndTheCameraTurnsToIt)
{
    namespace planet = Tavrin::Gameplay::Planet;
    engine::testing::TestEngine e;
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    engine::LogCapture log;
    // In play: while a country is being chosen a tap focuses the whole country instead.
    apptest::SavePlayerCountry(e.Data.Path());
    e->LoadScene("Main");
    e.Frames(2);
    auto* world = e->Find("Planet")->GetComponent<planet::PlanetSystem>();
    auto* handler = world->GetEntityComponent<planet::CountryHandler>();
    auto* rig = e->Find("CameraRig")->GetComponent<Tavrin::Gameplay::CameraSystem::CameraController>();
    auto* movement = rig->GetEntityComponent<Tavrin::Gameplay::CameraSystem::CameraMovementComponent>();
    const glm::vec2 before = movement->CurrentAngle();

    // The globe's upper half, under the top bar, at the start pose.
    engine::InputScript script =
        engine::InputScript::Parse(nlohmann::json::parse(R"([{"at": 0.5, "tap": [270, 280]}])"), "focus");
    script.Attach(*e);
    e.Seconds(4);
    ASSERT_TRUE(script.Finished());

    auto* region = handler->SelectedRegion();
    ASSERT_NE(region, nullptr) << "the tap picked no region";
    CountryBorderGroup* border = nullptr;
    for (auto* b : world->CountryBorders)
        if (b->REGION_KEY == region->Key()) border = b;
    ASSERT_NE(border, nullptr);
    EXPECT_NE(border->GetComponent<engine::render::Outline>(), nullptr);

    // The flight arrived over the region: the camera looks down at it, off by no more than the
    // band's small offset.
    const glm::vec3 centre = world->Transform().Position();
    const glm::vec3 toRegion =
        glm::normalize(world->Transform().TransformPoint(region->MiddlePosition()) - centre);
    const glm::vec3 toCamera = glm::normalize(rig->Transform().Position() - centre);
    const glm::vec2 after = movement->CurrentAngle();
    EXPECT_GT(glm::distance(before, after), 0.5f) << "the camera did not move";
    EXPECT_LT(glm::degrees(std::acos(std::clamp(glm::dot(toRegion, toCamera), -1.f, 1.f))), 12.f);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
