// The --script input scripts, expectations included: InputScript::Load over a file, then the
// script drives a headless engine for a few frames with its expectations checked by the app's
// checker, as the game's runner does. Contract: a refusal is the documented error naming the
// file (a ScriptError); an accepted script has a finite duration and plays without fault; every
// expectation it holds passed the parse-time check, and checking one never throws.
#include "app/ScriptExpectations.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    const std::string file = (fuzz::ScratchFolder() / "script.json").string();
    fuzz::WriteFile(file, fuzz::Text(data, size));

    engine::InputScript script;
    try
    {
        script = engine::InputScript::Load(file, app::ValidateExpectation);
    }
    catch (const engine::ScriptError& e)
    {
        FUZZ_REQUIRE(std::string(e.what()).find(file) != std::string::npos,
                     "the error does not name the file: " + std::string(e.what()));
        return 0;
    }
    FUZZ_REQUIRE(std::isfinite(script.Duration()) && script.Duration() >= 0,
                 "an accepted script of no finite length");

    engine::EngineOptions options;
    options.AssetsRoot = fuzz::ScratchFolder() / "no-assets";
    options.DataDir = fuzz::ScratchFolder() / "data";
    options.Clock = std::make_shared<engine::FakeClock>();
    engine::Engine engine(options);
    engine.CreateObject("Canvas");
    engine::InputScript played = std::move(script); // after the engine, so it lets go of it first
    auto expect = played.OnExpect.Subscribe(
        [&](const nlohmann::json& body)
        {
            FUZZ_REQUIRE(app::ValidateExpectation(body).empty(),
                         "an expectation the parser refuses was kept");
            try
            {
                app::CheckExpectation(engine, body);
            }
            catch (const std::exception& e)
            {
                fuzz::Fail(__FILE__, __LINE__, std::string("checking an expectation threw: ") + e.what());
            }
        });
    played.Attach(engine);
    for (int frame = 0; frame < 8 && !played.Finished(); ++frame)
        engine.Step(0.25f);
    expect.Disconnect();
    engine.Shutdown();
    return 0;
}
