// The examples of docs/writing-a-component.md are the files in tests/examples/ and the scene in
// tests/data/Scenes/Examples.scene.json: they are compiled and run here, and the doc must show them as
// they are.
#include "conquest/currency/Wallet.h"
#include "conquest/tests/examples/MyBlinker.h"
#include "engine/testing/TestEngine.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// The base for the doc and for the paths named in it. A trailing slash in the macro would make
// parent_path() return the assets directory itself.
const std::filesystem::path ROOT = std::filesystem::path(GLOBKINS_ASSETS_DIR).parent_path();

// A path that cannot be opened gives an empty string, not an error, so the caller has to check for
// emptiness.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(DocExamplesTest, TheDocShowsEveryExampleFileAsItIs)
{
    // Each code block follows a line "File `path`:" naming the file it shows.
    const std::string doc = ReadFile(ROOT / "docs/writing-a-component.md");
    ASSERT_FALSE(doc.empty());
    const std::string marker = "File `";
    int blocks = 0, shown = 0;
    // `at` is the newline before an opening fence. The body moves it to the first backtick of the
    // closing fence, so the next search starts past that fence and does not take it for a new
    // block.
    for (std::size_t at = doc.find("\n```"); at != std::string::npos; at = doc.find("\n```", at + 1))
    {
        const std::size_t bodyStart = doc.find('\n', at + 1) + 1;
        // The search starts on the newline that ends the opening fence line, so an empty block
        // finds its end there and has a body of length 0.
        const std::size_t end = doc.find("\n```", bodyStart - 1);
        ASSERT_NE(end, std::string::npos) << "an unclosed code block";
        const std::string body = doc.substr(bodyStart, end + 1 - bodyStart);
        const std::size_t lineStart = doc.rfind('\n', at - 1) + 1;
        const std::string previous = doc.substr(lineStart, at - lineStart);
        ++blocks;
        at = end + 1;
        if (previous.rfind(marker, 0) != 0)
        {
            ADD_FAILURE() << "a code block without a file line above it:\n" << body;
            continue;
        }
        const std::string file = previous.substr(marker.size(), previous.find("`:") - marker.size());
        EXPECT_EQ(body, ReadFile(ROOT / file)) << file << " differs from the doc";
        ++shown;
    }
    EXPECT_GE(shown, 5);
    // A block that failed the file-line check is counted in `blocks` only, so the two counts
    // differ.
    EXPECT_EQ(shown, blocks);
}

TEST(DocExamplesTest, TheExamplesRun)
{
    engine::testing::TestEngine e{GLOBKINS_TEST_DATA_DIR};
    engine::LogCapture log;
    e->LoadScene("Examples");
    auto* wallet = Tavrin::Gameplay::Currency::Wallet::Instance();
    ASSERT_NE(wallet, nullptr);
    engine::GameObject* lamp = e->Find("Lamp");
    ASSERT_TRUE(lamp->ActiveSelf());
    // The extra 0.05 s carries the check past the one-second mark, so rounding in the summed frame
    // times cannot leave it just short.
    e.Seconds(1.05);
    EXPECT_FALSE(lamp->ActiveSelf()); // blinked once
    e.Seconds(1);
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_FLOAT_EQ(wallet->Get(Tavrin::Gameplay::Currency::ResourceType::Soft).Value().Number(), 4.f);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
