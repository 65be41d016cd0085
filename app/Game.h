#pragma once
// Runs the game: sets up the engine over the assets and the data folder, loads the first scene and
// drives frames until the time is up or a quit is asked (window close, SIGTERM/SIGINT/SIGHUP).
#include "app/CommandLine.h"

#include <filesystem>

namespace app
{
std::filesystem::path FindAssetsRoot();
// Returns the process exit status.
int RunGame(const Options& options);
} // namespace app
