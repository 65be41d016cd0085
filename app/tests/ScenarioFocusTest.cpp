// A scripted tap on the globe in the main scene: the region under it is selected and outlined, and
// the camera flies to it.
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/render/Outline.h"
#include "engine/testing/TestEngine.h"
#include "framework/camera/CameraMovementComponent.h"
#include "world/CountryBorderGroup.h"
#include "world/CountryHandler.h"
#include "world/PlanetCameraController.h"
#include "world/PlanetSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

TEST(ScenarioFocusTest, ATappedRegionIsOutlinedAndTheCameraTurnsToIt)
{
    namespace planet = Tavrin::Gameplay::Planet;
    engine::testing::TestEngine e;
    e->SetBuildScenes(
        e->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
    engine::LogCapture log;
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

    // The flight arrived at the angles of the focus point (the band's offset included).
    engine::Transform* point = world->Transform().Find("CameraPoint/Point");
    ASSERT_NE(point, nullptr);
    const glm::vec3 d = glm::normalize(world->Transform().InverseTransformPoint(point->Position()));
    const float yaw = glm::degrees(std::atan2(d.z, d.x));
    const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    const glm::vec2 after = movement->CurrentAngle();
    EXPECT_GT(glm::distance(before, after), 0.5f) << "the camera did not move";
    EXPECT_NEAR(after.x, pitch, 0.05f);
    EXPECT_NEAR(std::remainder(after.y - yaw, 360.f), 0, 0.05f);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
