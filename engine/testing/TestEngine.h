#pragma once
// Test fixture: a headless engine over the committed assets (or a test folder) with a fresh data
// folder and a fake clock. Header-only so that no test code is built into the game.
#include "engine/Clock.h"
#include "engine/Engine.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace engine::testing
{
inline std::filesystem::path DefaultAssetsRoot()
{
    if (const char* env = std::getenv("GLOBKINS_ASSETS"))
        return env;
#ifdef GLOBKINS_ASSETS_DIR
    return GLOBKINS_ASSETS_DIR;
#else
    return "assets";
#endif
}

// A folder removed when the fixture goes.
class TempDir
{
public:
    TempDir()
    {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("globkins-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

class TestEngine
{
public:
    explicit TestEngine(std::filesystem::path assets = DefaultAssetsRoot(), std::uint32_t seed = 1)
        : Clock(std::make_shared<FakeClock>())
    {
        EngineOptions o;
        o.AssetsRoot = std::move(assets);
        o.DataDir = Data.Path();
        o.Seed = seed;
        o.Clock = Clock;
        Instance = std::make_unique<Engine>(o);
    }

    Engine& operator*() { return *Instance; }
    Engine* operator->() { return Instance.get(); }

    // Headless frames are a fixed 1/60 s.
    void Frames(int n, float dt = 1.f / 60.f)
    {
        for (int i = 0; i < n; ++i)
            Instance->Step(dt);
    }
    void Seconds(double s, float dt = 1.f / 60.f) { Frames(int(s / dt + 0.5), dt); }

    TempDir Data;
    std::shared_ptr<FakeClock> Clock;
    std::unique_ptr<Engine> Instance;
};
} // namespace engine::testing
