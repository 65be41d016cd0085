// The committed scenes run with every layer linked, as the game does.
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Text.h"
#include "framework/GameStates/GameStateHandler.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(DataMainSceneTest, LoadsWithoutErrorsAndTheDebugLabelHearsTheFirstState)
{
    engine::testing::TestEngine e;
    e->SetBuildScenes(e->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
    engine::LogCapture log;
    e->LoadScene("Main");
    e.Frames(2);
    auto* label = e->Find("MainContainer/DebugGameState")->GetComponent<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    const auto& graph = e->GetAssets().LoadJson("GameStates/GameStateGraph");
    EXPECT_EQ(label->GetText(), graph.at("start").get<std::string>());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
