#include "engine/OpenUrl.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
// Waits up to 200 times 10 ms, about two seconds. If the file never appears, the result is empty
// and the caller's comparison fails.
std::string ReadWhenThere(const std::filesystem::path& file)
{
    // the opener runs detached, so give it a moment
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(OpenUrl, AddressReachesTheOpenerAsOneUninterpretedArgument)
{
    engine::testing::TempDir dir;
    const auto out = dir.Path() / "args";
    const auto opener = dir.Path() / "xdg-open";
    {
        std::ofstream script(opener);
        // Writing to a temporary name and renaming it means that the awaited file is complete once
        // it exists.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.Path().string() + ":" + oldPath).c_str(), 1);

    const std::string url =
        "https://example.org/p?a=1&b=2;touch " + (dir.Path() / "injected").string() + " $(id)";
    const bool started = engine::LaunchXdgOpen(url);
    // Restored before the checks so that later tests see the old value.
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_TRUE(started);
    EXPECT_EQ(ReadWhenThere(out), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "injected"));
}
