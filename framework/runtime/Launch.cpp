/*
 * Takes the game from the launch scene to the next one and covers the start of the main scene with
 * a panel. The loader's routine polls the advert layer once a frame, then reports the day counters
 * and loads the next scene, whether the layer became ready or the wait ran out.
 * LoadingProcessHandler shows its panel when initialised and hides it when the SystemHandler
 * raises OnInitialized. SceneSwitcher works on its own: a delay, an event, then a scene load.
 */
#include "framework/runtime/Launch.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/runtime/SystemHandler.h"

ENGINE_REGISTER(AdvertLayerReadiness, "AdvertLayerReadiness")
ENGINE_REGISTER(DayEventLogger, "DayEventLogger")
ENGINE_REGISTER(InitializationSceneLoader, "InitializationSceneLoader")
ENGINE_REGISTER(LoadingProcessHandler, "LoadingProcessHandler")
ENGINE_REGISTER(SystemExample, "SystemExample")

void InitializationSceneLoader::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_console", _console);
    r.Field("_dayEvent", _dayEvent);
    r.Field("_advertLayer", _advertLayer);
    r.Field("_nextScene", _nextScene);
    r.Field("AdvertReadyTimeout", AdvertReadyTimeout);
}

void InitializationSceneLoader::Start()
{
    GetEngine().Screen().SleepTimeout = engine::ScreenState::NEVER_SLEEP;
    StartRoutine(Loading());
    if (engine::GameObject* console = _console.Get()) console->SetActive(false);
}

AdvertLayerReadiness* InitializationSceneLoader::FindAdvertLayer()
{
    // The search repeats on each call while the reference is empty, so a layer that appears some
    // frames into the wait is still found.
    if (!_advertLayer)
        _advertLayer =
            engine::Ref<AdvertLayerReadiness>(GetEngine().FindFirstObjectOfType<AdvertLayerReadiness>(true));
    return _advertLayer.Get();
}

engine::Routine InitializationSceneLoader::Loading()
{
    // Wait for the advert layer. The consent steps end on their own time-outs and the terms panel waits
    // for the player, so that time is not counted; the time-out only guards a layer that never answers
    // (missing, or never started). After it the layer is told, so it refuses adverts.
    double started = engine::Time::Realtime();
    while (true)
    {
        AdvertLayerReadiness* layer = FindAdvertLayer();
        // Readiness is tested before the time-out, so a layer that becomes ready on the very frame
        // the time runs out is accepted and not told that the launch gave up.
        if (layer && layer->LayerReady()) break;
        // Restarts the clock on each frame spent waiting for consent. With the default 30 s, a
        // player who takes 50 s over the terms still leaves the layer a full 30 s afterwards.
        if (layer && layer->LayerWaitingForConsent()) started = engine::Time::Realtime();
        if (engine::Time::Realtime() - started >= AdvertReadyTimeout)
        {
            engine::Log::Warning("The advert layer did not report ready within " +
                                 std::to_string(int(AdvertReadyTimeout)) + " s; starting without it");
            if (layer) layer->OnLaunchGaveUp();
            break;
        }
        // Hands control back to the engine until the next frame; without it the loop would hold up
        // the very frames the layer needs to become ready.
        co_await engine::NextFrame();
    }
    // Missing day counters cost only a warning: the next scene must load either way.
    if (DayEventLogger* day = _dayEvent.Get())
        day->LogTime();
    else
        engine::Log::Warning("The launch has no day counters to report");
    LoadNextScene();
}

void InitializationSceneLoader::LoadNextScene()
{
    GetEngine().LoadScene(_nextScene);
}

void LoadingProcessHandler::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_loadingPanel", _loadingPanel);
}

void LoadingProcessHandler::Initialize(SystemHandler* systemHandler)
{
    if (engine::GameObject* panel = _loadingPanel.Get()) panel->SetActive(true);
    _initialized =
        systemHandler->OnInitialized.Subscribe([this](SystemHandler* h) { SystemsInitialized(h); });
}

// The handler argument is not needed. A panel that is not set is skipped here as in Initialize,
// and the log line is still written.
void LoadingProcessHandler::SystemsInitialized(SystemHandler*)
{
    if (engine::GameObject* panel = _loadingPanel.Get()) panel->SetActive(false);
    engine::Log::Info("Systems initialized");
}

namespace Tavrin::Gameplay::Utils
{
ENGINE_REGISTER(SceneSwitcher, "Tavrin.Gameplay.Utils.SceneSwitcher")

void SceneSwitcher::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("async", async);
    r.Field("delay", delay);
    r.Field("nextScene", nextScene);
    r.Field("onChange", onChange);
}

void SceneSwitcher::Start()
{
    StartRoutine(Switch());
}

engine::Routine SceneSwitcher::Switch()
{
    co_await engine::WaitSeconds(delay);
    // Raised before the load is requested, so listeners run while the current scene is still in
    // place. With the default values this happens after 1 second and scene 1 follows.
    onChange.Raise();
    if (async)
        GetEngine().LoadSceneAsync(nextScene);
    else
        GetEngine().LoadScene(nextScene);
}
} // namespace Tavrin::Gameplay::Utils
