/*
 * Checks that malformed JSON input scripts are refused, that load failures carry the file's path,
 * and that an attached script plays back through the engine's input as touches and key presses.
 * Parsing gives a script object, attaching ties it to an engine, and stepping that engine then
 * carries out the actions by their times. A final check of another kind draws a text label with
 * and without rich text and counts the items in the draw list.
 */
#include "engine/InputScript.h"
#include "engine/Input.h"
#include "engine/testing/Probe.h"
#include "engine/testing/TestEngine.h"
#include "engine/tests/TestFonts.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(InputScriptTest, MalformedScriptsNameTheAction)
{
    // Each entry breaks one rule: an object at the root, no time, a single coordinate, an unknown
    // key, an unknown action, a negative time, a drag without seconds.
    const char* bad[] = {
        R"({"at": 1, "tap": [1, 2]})",
        R"([{"tap": [1, 2]}])",
        R"([{"at": 1, "tap": [1]}])",
        R"([{"at": 1, "key": "Hyper"}])",
        R"([{"at": 0, "tap": [1, 2]}, {"at": 1, "jump": true}])",
        R"([{"at": -1, "tap": [1, 2]}])",
        R"([{"at": 1, "drag": {"from": [0, 0], "to": [1, 1]}}])",
    };
    for (const char* text : bad)
        EXPECT_THROW(engine::InputScript::Parse(nlohmann::json::parse(text), "s.json"), std::runtime_error)
            << text;
    try
    {
        // The message counts actions from one: the unknown "jump" sits at index 1 and is reported
        // as action 2.
        engine::InputScript::Parse(nlohmann::json::parse(bad[4]), "s.json");
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "The input script s.json, action 2: no tap, drag, pinch, key, wheel, text or expect");
    }
}

TEST(InputScriptTest, UnreadableFilesNameThemselves)
{
    engine::testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "script.json");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens it.
    std::ofstream(dir.Path() / "broken.json") << "[{";
    const struct
    {
        std::filesystem::path Path;
        const char* Says;
    } cases[] = {
        {dir.Path() / "script.json", "it is a folder"},
        {dir.Path() / "missing.json", "Cannot read the input script"},
        {dir.Path() / "broken.json", "is not valid JSON"},
    };
    for (const auto& c : cases)
    {
        try
        {
            engine::InputScript::Load(c.Path.string());
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.Path;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.Path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
        }
    }
}

TEST(InputScriptTest, DragAndKeyArriveThroughTheInput)
{
    engine::testing::TestEngine e{GLOBKINS_TEST_DATA_DIR};
    auto script = engine::InputScript::Parse(nlohmann::json::parse(R"([
        {"at": 0.1, "drag": {"from": [0, 0], "to": [100, 0], "seconds": 0.2}},
        {"at": 0.5, "key": "Escape"},
        {"at": 0.6, "expect": {"any": 1}}])"),
                                             "s.json");
    script.Attach(*e);
    auto& in = engine::Input::Of(*e);
    std::vector<float> xs;
    int escapes = 0, expects = 0;
    script.OnExpect += [&](const nlohmann::json&) { expects++; };
    auto* p = e->CreateObject("Probe")->AddComponent<engine::testing::Probe>();
    p->OnUpdate = [&]
    {
        // GetTouch(0) needs a live touch, hence the count check. At 60 frames a second a 0.2 s
        // drag gives about 12 samples, which leaves slack above the 10 demanded below.
        if (in.TouchCount() == 1) xs.push_back(in.GetTouch(0).Position.x);
        escapes += in.GetKeyDown(engine::KeyCode::Escape) ? 1 : 0;
    };
    e.Seconds(1);
    EXPECT_TRUE(script.Finished());
    ASSERT_GE(xs.size(), 10u);
    // Exact ends matter: the finger has to start on the drag's first point and reach its last, not
    // stop one interpolation step short.
    EXPECT_EQ(xs.front(), 0);
    EXPECT_EQ(xs.back(), 100);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(expects, 1);
}

TEST(UiTextTest, LabelsDrawGlyphsFromTheAtlasAndTypedTextKeepsItsTags)
{
    engine::ui::Text label;
    label.Font = std::make_shared<engine::render::Font>(engine::tests::COMFORTAA);
    label.SetText("<b>Hi</b>");
    engine::ui::GraphicContext c;
    c.Area = {0, 0, 400, 100};
    c.Scale = 2;
    engine::ui::DrawList list;
    label.Populate(c, list);
    ASSERT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.Items[0].Atlas, &label.Font->Atlas());
    EXPECT_FLOAT_EQ(label.LastLayout().FontSize, label.FontSize * 2) << "laid out at screen size";

    label.RichText = false;
    // Drops the two items of the first pass, so that the count below covers the second pass alone.
    list.Clear();
    label.Populate(c, list);
    EXPECT_EQ(list.Items.size(), 9u); // every character of "<b>Hi</b>", tags included
}
