#include "app/Game.h"

#include "app/ScriptExpectations.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Log.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <unistd.h>

namespace app
{
namespace
{
std::atomic<bool> g_stopSignal{false};
constexpr double SCRIPT_GRACE_SECONDS = 0.5;

extern "C" void OnStopSignal(int)
{
    g_stopSignal = true;
}

void InstallSignalHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

std::vector<std::string> ReadBuildScenes(engine::Assets& assets)
{
    const nlohmann::json& j = assets.LoadJson("Scenes/BuildSettings");
    return j.at("scenes").get<std::vector<std::string>>();
}
} // namespace

std::filesystem::path FindAssetsRoot()
{
    if (const char* env = std::getenv("GLOBKINS_ASSETS"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
    {
        // build/<preset>/bin/globkins -> the source tree's assets
        auto candidate = exe.parent_path().parent_path().parent_path().parent_path() / "assets";
        if (std::filesystem::is_directory(candidate / "Scenes", ec)) return candidate;
    }
    return GLOBKINS_ASSETS_DIR;
}

int RunGame(const Options& options)
{
    if (!options.LogFile.empty() && !engine::Log::OpenFile(options.LogFile))
    {
        std::cerr << "globkins: cannot write the log file " << options.LogFile << "\n";
        return 2;
    }
    if (!options.Headless)
    {
        std::cerr << "globkins: this build has no game window yet; run it with --headless\n";
        return 2;
    }
    std::filesystem::path dataDir = options.DataDir.empty() ? DefaultDataDir() : options.DataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!std::filesystem::is_directory(dataDir, ec))
    {
        std::cerr << "globkins: cannot use the data folder " << dataDir << "\n";
        return 2;
    }

    engine::EngineOptions eo;
    eo.AssetsRoot = FindAssetsRoot();
    eo.DataDir = dataDir;
    eo.Seed = options.Seed.value_or(std::uint32_t(::getpid()));
    engine::Engine engine(eo);
    InstallSignalHandlers();

    // A scripted run plays its input, checks its expectations and, unless told how long to run,
    // quits shortly after its last action.
    engine::InputScript script;
    int failedExpectations = 0;
    std::optional<double> scriptEnd;
    if (!options.ScriptFile.empty())
    {
        try
        {
            script = engine::InputScript::Load(options.ScriptFile);
        }
        catch (const std::exception& e)
        {
            std::cerr << "globkins: " << e.what() << "\n";
            return 2;
        }
        script.Attach(engine);
        script.OnExpect += [&](const nlohmann::json& expectation)
        {
            const std::string error = app::CheckExpectation(engine, expectation);
            if (error.empty()) return;
            failedExpectations++;
            engine::Log::Error("Expectation failed at " + std::to_string(engine.Time().UnscaledTime) +
                               " s: " + error);
        };
        if (!options.Seconds && !options.Frames) scriptEnd = script.Duration() + SCRIPT_GRACE_SECONDS;
    }

    try
    {
        engine.SetBuildScenes(ReadBuildScenes(engine.GetAssets()));
        std::string first = options.Scene.empty() ? engine.BuildScenes().at(0) : options.Scene;
        engine::Log::Info("Data folder " + dataDir.string());
        engine.LoadScene(first);
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(std::string("Cannot start the game: ") + e.what());
        return 1;
    }

    const float dt = 1.f / 60.f;
    long long frames = 0;
    double elapsed = 0;
    while (!engine.QuitRequested())
    {
        if (g_stopSignal)
        {
            engine::Log::Info("Stop signal received, quitting");
            break;
        }
        if (options.Frames && frames >= *options.Frames) break;
        if (options.Seconds && elapsed + dt * 0.5 > *options.Seconds) break;
        if (scriptEnd && script.Finished() && elapsed + dt * 0.5 > *scriptEnd) break;
        engine.Step(dt);
        frames++;
        elapsed += dt;
    }
    engine.Shutdown(); // quit hooks (the final save) run here
    engine::Log::Info("Quit after " + std::to_string(frames) + " frames");
    if (failedExpectations > 0)
    {
        std::cerr << "globkins: " << failedExpectations << " expectation(s) of the script failed\n";
        return 1;
    }
    if (!options.ScriptFile.empty() && !script.Finished())
    {
        std::cerr << "globkins: the run ended before the script did\n";
        return 1;
    }
    return 0;
}
} // namespace app
