/*
 * Tests the command-line parser on argument lists built in place, checking the filled options on
 * success and, on refusal, that an error text exists or what it mentions.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::ParseCommandLine;

TEST(CommandLineTest, ReadsEveryFlag)
{
    // --headless and --frames are left out because they cannot be combined with --screenshot and
    // --seconds.
    auto r =
        ParseCommandLine({"--seconds", "600", "--scene", "Main", "--data-dir", "/tmp/d", "--seed", "42",
                          "--log", "l.txt", "--script", "s.json", "--screenshot", "o.png", "--frame-stats"});
    // Must be an ASSERT: the optionals dereferenced below can be empty if parsing stopped early.
    ASSERT_EQ(r.Error, "");
    EXPECT_FALSE(r.Values.Headless);
    EXPECT_DOUBLE_EQ(*r.Values.Seconds, 600);
    EXPECT_EQ(r.Values.Scene, "Main");
    EXPECT_EQ(r.Values.DataDir, "/tmp/d");
    EXPECT_EQ(*r.Values.Seed, 42u);
    EXPECT_EQ(r.Values.LogFile, "l.txt");
    EXPECT_EQ(r.Values.ScriptFile, "s.json");
    EXPECT_EQ(r.Values.ScreenshotFile, "o.png");
    EXPECT_TRUE(r.Values.FrameStats);
}

TEST(CommandLineTest, RejectsBadInput)
{
    // 99999999999 fits a long long and fails only the seed's upper bound; the flags of the last
    // row are each good alone and clash only together.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},          {"--seconds"},
        {"--seconds", "abc"}, {"--seconds", "-1"},
        {"--seconds", "nan"}, {"--frames", "1.5"},
        {"--frames", "-3"},   {"--seed", "99999999999"},
        {"--scene", ""},      {"--frames", "2", "--seconds", "1"},
    };
    for (auto& args : bad)
        EXPECT_NE(ParseCommandLine(args).Error, "") << args[0];
}

// Numbers are plain decimal text: what strtod and strtoll would also take is refused too.
TEST(CommandLineTest, RejectsNumbersInOtherSpellings)
{
    // The reasons differ by flag: "1e999" overflows for --seconds, while the whole-number flags
    // refuse its "e".
    for (const char* flag : {"--seconds", "--frames", "--seed"})
        for (const char* value : {"0x10", "0X1p3", " 5", "5 ", "+5", "\t5", "", "inf", "1e999", "5s"})
            EXPECT_NE(ParseCommandLine({flag, value}).Error, "") << flag << " '" << value << "'";
    for (const char* value : {"1e2", ".5", "0.25", "600"})
        EXPECT_EQ(ParseCommandLine({"--seconds", value}).Error, "") << value;
    // Leading zeros do not switch to octal; the text is read in base 10.
    EXPECT_EQ(*ParseCommandLine({"--frames", "007"}).Values.Frames, 7);
}

TEST(CommandLineTest, AHeadlessScreenshotIsRefusedNamingTheOffscreenDriver)
{
    EXPECT_TRUE(ParseCommandLine({"--headless"}).Values.Headless);
    // Both orders are tried because the clash is found after all arguments are read.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--screenshot", "o.png"},
          {"--screenshot", "o.png", "--headless"}})
    {
        const std::string error = ParseCommandLine(args).Error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
    }
}
