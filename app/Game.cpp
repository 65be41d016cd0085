#include "app/Game.h"

#include "app/BeforeFirstScene.h"
#include "app/ScriptExpectations.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/audio/AudioService.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveFile.h"
#include "framework/save/SaveLoad.h"
#include "screens/dialogs/InformationPanel.h"
#include "services/sdk/Services.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <unistd.h>

namespace app
{
namespace
{
std::atomic<bool> g_stopSignal{false};
constexpr double SCRIPT_GRACE_SECONDS = 0.5;
// The "format" names in the headers of the game's save and preference files (docs/save-format.md).
constexpr const char* SAVE_FORMAT_NAME = "globkins-save";
constexpr const char* PREFERENCES_FORMAT_NAME = "globkins-preferences";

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

// Median and 99th percentile of the per-frame work, in milliseconds.
void PrintFrameStats(std::vector<double> work)
{
    if (work.empty())
    {
        std::cout << "Frame stats: no frames\n";
        return;
    }
    std::sort(work.begin(), work.end());
    auto at = [&](double q)
    { return work[std::min(work.size() - 1, std::size_t(q * double(work.size() - 1) + 0.5))]; };
    std::cout << engine::Format("Frame stats: {0} frames, work median {1} ms, 99th percentile {2} ms\n",
                                work.size(), at(0.5), at(0.99));
}

// What the window drew per frame on average, by material.
void PrintDrawCounts(const engine::sdl::GlRenderer& gl, long long frames)
{
    if (frames <= 0) return;
    std::size_t calls = 0, triangles = 0;
    for (const auto& [name, c] : gl.DrawCounts())
    {
        std::cout << engine::Format("  {0}: {1} draw calls, {2} triangles per frame\n", name,
                                    double(c.DrawCalls) / double(frames),
                                    double(c.Triangles) / double(frames));
        calls += c.DrawCalls;
        triangles += c.Triangles;
    }
    std::cout << engine::Format("  all: {0} draw calls, {1} triangles per frame\n",
                                double(calls) / double(frames), double(triangles) / double(frames));
}

// A save or preference file written by a newer game is never replaced: the run stops before anything
// could write it. Empty when neither is; other faults of the files are the stores' to recover.
std::string NewerDataFile(const std::filesystem::path& dataDir)
{
    const std::filesystem::path save = dataDir / Tavrin::Gameplay::SaveLoad::SaveLoad::FileName;
    const std::filesystem::path prefs = engine::Preferences::PathIn(dataDir);
    try
    {
        if (auto text = engine::storage::ReadFile(save)) engine::SaveFile::Parse(*text, save);
    }
    catch (const engine::SaveVersionError& e)
    {
        return e.what();
    }
    catch (const std::exception&)
    {
    }
    try
    {
        if (auto text = engine::storage::ReadFile(prefs)) engine::Preferences::Parse(*text, prefs);
    }
    catch (const engine::SaveVersionError& e)
    {
        return e.what();
    }
    catch (const std::exception&)
    {
    }
    return "";
}

// The window shows a failure in the notice dialog, whose button quits; false when the scene has none.
bool ShowFailureNotice(engine::Engine& engine, const std::string& message)
{
    auto* panel = Tavrin::UI::InformationPanel::Instance();
    if (!panel) return false;
    panel->Show(std::nullopt, message, nullptr, [&engine] { engine.RequestQuit(); });
    if (auto* picture = panel->_itemImage.Get()) picture->Owner().SetActive(false); // no picture to show
    engine::Log::Info("The notice dialog shows the failure; its button quits");
    return true;
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display SDL quietly takes its offscreen driver and the game runs where nobody sees it.
// A driver named on purpose (SDL_VIDEODRIVER=offscreen for screenshots) is the caller's choice.
bool NoDisplay()
{
    return !IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

bool IsInvisibleDriver(const std::string& driver)
{
    return driver == "offscreen" || driver == "dummy";
}

void SayNoDisplay(const std::string& why)
{
    std::cerr << "globkins: no display found (" << why << ")\n"
              << "(run with --headless to play without a window, or set SDL_VIDEODRIVER=offscreen to draw "
                 "without a display)\n";
}
} // namespace

std::vector<std::string> ReadBuildScenes(engine::Assets& assets)
{
    const nlohmann::json& j = assets.LoadJson("Scenes/BuildSettings");
    const std::string file = assets.Resolve("Scenes/BuildSettings").string();
    const auto* scenes = j.is_object() && j.contains("scenes") ? &j["scenes"] : nullptr;
    if (!scenes || !scenes->is_array() ||
        !std::all_of(scenes->begin(), scenes->end(), [](const nlohmann::json& s) { return s.is_string(); }))
        throw std::runtime_error(file + ": \"scenes\" must be a list of scene names");
    if (scenes->empty())
        throw std::runtime_error(file + ": the scene list is empty, so there is no scene to start");
    return scenes->get<std::vector<std::string>>();
}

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

void UseGameFileFormats()
{
    engine::SaveFile::FormatName = SAVE_FORMAT_NAME;
    engine::Preferences::FormatName = PREFERENCES_FORMAT_NAME;
}

int RunGame(const Options& options)
{
    if (!options.Headless && NoDisplay())
    {
        SayNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
    if (!options.LogFile.empty() && !engine::Log::OpenFile(options.LogFile))
    {
        std::cerr << "globkins: cannot write the log file " << options.LogFile << "\n";
        return 2;
    }
    // A script is checked whole before anything starts, its expectations too.
    engine::InputScript script;
    if (!options.ScriptFile.empty())
    {
        try
        {
            script = engine::InputScript::Load(options.ScriptFile, app::ValidateExpectation);
        }
        catch (const std::exception& e)
        {
            std::cerr << "globkins: " << e.what() << "\n" << Usage();
            return 2;
        }
    }
    std::filesystem::path dataDir = options.DataDir.empty() ? DefaultDataDir() : options.DataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!std::filesystem::is_directory(dataDir, ec))
    {
        std::cerr << "globkins: cannot use the data folder " << dataDir << "\n";
        return 2;
    }
    // The game's file formats, named before any file is read or written.
    UseGameFileFormats();
    if (const std::string newer = NewerDataFile(dataDir); !newer.empty())
    {
        engine::Log::Error(newer);
        return 1;
    }

    engine::EngineOptions eo;
    eo.AssetsRoot = FindAssetsRoot();
    eo.DataDir = dataDir;
    eo.Seed = options.Seed.value_or(std::uint32_t(::getpid()));
    engine::Engine engine(eo);
    InstallSignalHandlers();

    // The backend: a recorder headless, else the window; the window must exist before the scene loads so
    // the screen size and refresh rate are the real ones.
    std::unique_ptr<engine::render::HeadlessRenderer> headless;
    std::unique_ptr<engine::sdl::SdlWindow> window;
    std::unique_ptr<engine::sdl::GlRenderer> gl;
    std::shared_ptr<engine::sdl::SdlAudioDevice> audio;
    engine::render::IRenderBackend* backend = nullptr;
    if (options.Headless)
    {
        // No player to answer a panel: the terms flow takes the terms as accepted for this run only.
        services::Services::Of(engine).Headless = true;
        headless = std::make_unique<engine::render::HeadlessRenderer>(engine);
        // Nothing reads the records of a headless run: its screenshot is the clear colour.
        headless->RecordDraws = false;
        // Nor does anybody listen: sounds still start, play on and end, without being mixed.
        if (auto* device = engine::audio::AudioService::Of(engine).Headless()) device->MeasurePeaks = false;
        backend = headless.get();
    }
    else
    {
        try
        {
            window = std::make_unique<engine::sdl::SdlWindow>(engine, "Globkins");
            if (IsInvisibleDriver(window->VideoDriver()) && !IsSet("SDL_VIDEODRIVER"))
            {
                SayNoDisplay("none could be opened, so the video system chose its " + window->VideoDriver() +
                             " driver");
                return 1;
            }
            gl = std::make_unique<engine::sdl::GlRenderer>(engine);
            backend = gl.get();
        }
        catch (const std::exception& e)
        {
            std::cerr << "globkins: the game window cannot open: " << e.what()
                      << "\n(run with --headless to play without a window)\n";
            return 1;
        }
        // The game's sounds go through the real device instead of the recorder.
        audio = std::make_shared<engine::sdl::SdlAudioDevice>();
        engine::audio::AudioService::Of(engine).SetDevice(audio);
        // Frame statistics measure the work itself: no waiting for the display.
        window->SetVsync(!options.FrameStats);
        gl->CountDraws = options.FrameStats;
    }
    auto& renderSystem = engine.System<engine::render::RenderSystem>();
    if (options.FrameStats)
    {
        renderSystem.SetRenderScale(1, 1);
        renderSystem.RenderScaleLocked = true;
    }

    // A scripted run plays its input, checks its expectations and, unless told how long to run,
    // quits shortly after its last action.
    int failedExpectations = 0;
    std::optional<double> scriptEnd;
    if (!options.ScriptFile.empty())
    {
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
        RunBeforeFirstSceneHooks();
        engine.LoadScene(first);
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(std::string("Cannot start the game: ") + e.what());
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const float fixedDt = 1.f / 60.f;
    long long frames = 0;
    double elapsed = 0;
    std::vector<double> work;
    auto last = Clock::now();
    std::size_t failuresSeen = 0;
    while (!engine.QuitRequested())
    {
        if (g_stopSignal)
        {
            engine::Log::Info("Stop signal received, quitting");
            break;
        }
        // A half-started game does not run on: headless it stops, the window says why and waits.
        if (engine.Failures().size() > failuresSeen)
        {
            failuresSeen = engine.Failures().size();
            if (!window || !ShowFailureNotice(engine, engine.Failures().back()))
            {
                std::cerr << "globkins: " << engine.Failures().back() << "\n";
                break;
            }
        }
        if (options.Frames && frames >= *options.Frames) break;
        if (window) window->PumpEvents();
        if (engine.QuitRequested()) break;
        float dt = fixedDt;
        if (window && !options.Frames && !options.Seconds && options.ScriptFile.empty())
        {
            const auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.25f);
            last = now;
        }
        if (options.Seconds && elapsed + dt * 0.5 > *options.Seconds) break;
        if (scriptEnd && script.Finished() && elapsed + dt * 0.5 > *scriptEnd) break;
        const auto start = Clock::now();
        engine.Step(dt);
        if (options.FrameStats)
        {
            backend->Finish();
            work.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (window)
        {
            window->Present();
            // The frame limiter, off for statistics and for timed runs that should finish quickly.
            const int target = engine.TargetFrameRate > 0 ? engine.TargetFrameRate : 60;
            if (!options.FrameStats && !options.Frames && !options.Seconds)
                std::this_thread::sleep_until(start + std::chrono::duration<double>(1.0 / target));
        }
        frames++;
        elapsed += dt;
    }
    int status = 0;
    if (!options.ScreenshotFile.empty())
    {
        if (backend->SaveScreenshot(options.ScreenshotFile))
            engine::Log::Info("Screenshot written to " + options.ScreenshotFile);
        else
            status = 1;
    }
    if (options.FrameStats)
    {
        PrintFrameStats(work);
        if (gl) PrintDrawCounts(*gl, frames);
    }
    engine.Shutdown(); // quit hooks (the final save) run here
    engine::Log::Info("Quit after " + std::to_string(frames) + " frames");
    if (!engine.Failures().empty())
    {
        // Each was logged where it happened; the final save's faults come after the loop.
        for (std::size_t i = failuresSeen; i < engine.Failures().size(); ++i)
            std::cerr << "globkins: " << engine.Failures()[i] << "\n";
        return 1;
    }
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
    return status;
}
} // namespace app
