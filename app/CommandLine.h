#pragma once
// The executable's flags. Parsing never exits: it returns an error text that main prints with the usage.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app
{
struct Options
{
    bool Headless = false;
    std::optional<double> Seconds;
    std::optional<long long> Frames;
    std::string Scene;
    std::string DataDir;
    std::optional<std::uint32_t> Seed;
    std::string LogFile;
    std::string ScriptFile;
    std::string ScreenshotFile;
    bool FrameStats = false;
    bool Help = false;
};

struct ParseResult
{
    Options Values;
    std::string Error; // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();
// $XDG_DATA_HOME/globkins, else $HOME/.local/share/globkins.
std::string DefaultDataDir();
} // namespace app
