#pragma once
// Runs the game: sets up the engine over the assets and the data folder, loads the first scene and
// drives frames until the time is up or a quit is asked (window close, SIGTERM/SIGINT/SIGHUP).
#include "app/CommandLine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine
{
class Assets;
}

namespace app
{
std::filesystem::path FindAssetsRoot();
// The scene names of "Scenes/BuildSettings", in build-index order.
std::vector<std::string> ReadBuildScenes(engine::Assets& assets);
// Returns the process exit status.
int RunGame(const Options& options);
// Names the game's save and preference formats in the engine's storage; RunGame does it first of all.
// Tests that write the game's files before a run call it too.
void UseGameFileFormats();
} // namespace app
