// Scene and template JSON through the engine's loader: the input is loaded as a scene and
// instantiated as a template over the committed assets (so its "prefab" entries reach the real
// templates, and "Fuzz/Input" reaches the input itself), then one frame runs. Contract: a refusal
// is an AssetError; what loads runs a frame without fault.
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "fuzz/FuzzSupport.h"

namespace
{
// The committed assets' folders linked into a scratch root beside the input's own folder.
const std::filesystem::path& AssetsRoot()
{
    static const std::filesystem::path root = []
    {
        const auto r = fuzz::ScratchFolder() / "assets";
        std::filesystem::create_directories(r);
        for (const auto& entry : std::filesystem::directory_iterator(GLOBKINS_ASSETS_DIR))
            if (entry.path().filename() != "Scenes")
                std::filesystem::create_directory_symlink(entry.path(), r / entry.path().filename());
        engine::Log::SetStderrEnabled(false);
        return r;
    }();
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& root = AssetsRoot();
    const std::string_view text = fuzz::Text(data, size);
    fuzz::WriteFile(root / "Scenes" / "Fuzz.scene.json", text);
    fuzz::WriteFile(root / "Fuzz" / "Input.prefab.json", text);

    engine::EngineOptions options;
    options.AssetsRoot = root;
    options.DataDir = fuzz::ScratchFolder() / "data";
    options.Seed = 1;
    options.Clock = std::make_shared<engine::FakeClock>();
    engine::Engine engine(options);
    bool loaded = false;
    try
    {
        engine.LoadScene("Fuzz");
        loaded = true;
    }
    catch (const engine::AssetError&)
    {
    }
    try
    {
        engine.Instantiate("Fuzz/Input");
        loaded = true;
    }
    catch (const engine::AssetError&)
    {
    }
    if (loaded) engine.Step(1.f / 60.f);
    engine.Shutdown();
    return 0;
}
