// The script example of docs/testing.md is a script the game reads.
#include "engine/InputScript.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

TEST(DocScriptExampleTest, TheTestingDocsScriptParses)
{
    // The document lies beside the assets folder. A file that cannot be opened reads as empty
    // text, which fails at the search for the fence.
    std::ifstream in(std::filesystem::path(GLOBKINS_ASSETS_DIR).parent_path() / "docs/testing.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence is eight characters long: three backticks, four letters and the line
    // break.
    const std::size_t body = start + 8;
    const std::string json = doc.substr(body, doc.find("```", body) - body);
    const auto script = engine::InputScript::Parse(nlohmann::json::parse(json), "docs/testing.md");
    EXPECT_DOUBLE_EQ(script.Duration(), 4.0);
}
