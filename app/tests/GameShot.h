#pragma once
// Runs the game in its window for a number of frames, driven by a script, and writes the last frame.
#include "app/Game.h"
#include "engine/storage/Preferences.h"

#include <filesystem>
#include <string>

namespace apptest
{
// As after an earlier run in which the player accepted the terms: the window goes straight on to the
// main scene.
inline void AcceptTerms(const std::filesystem::path& dataDir)
{
    app::UseGameFileFormats();
    engine::Preferences prefs(engine::Preferences::PathIn(dataDir));
    prefs.SetInt("UserAcceptTerms", 1);
    prefs.Save();
}

// The picture's path, or empty when no window could be opened. The game exits normally or the
// status is returned in exitCode.
inline std::string RunForShot(const std::filesystem::path& dataDir, const std::string& script,
                              long long frames, int& exitCode)
{
    const std::string shot = (dataDir / "shot.png").string();
    app::Options o;
    o.DataDir = dataDir.string();
    o.Frames = frames;
    o.Seed = 1;
    o.ScriptFile = script;
    o.ScreenshotFile = shot;
    exitCode = app::RunGame(o);
    return std::filesystem::exists(shot) ? shot : std::string();
}
} // namespace apptest
