#include "framework/runtime/Launch.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/runtime/SystemHandler.h"

ENGINE_REGISTER(AdvertLayerReadiness, "AdvertLayerReadiness")
ENGINE_REGISTER(DayEventLogger, "DayEventLogger")
ENGINE_REGISTER(StandInAdvertLayer, "StandInAdvertLayer")
ENGINE_REGISTER(StandInDayEventLogger, "StandInDayEventLogger")
ENGINE_REGISTER(InitializationSceneLoader, "InitializationSceneLoader")
ENGINE_REGISTER(LoadingProcessHandler, "LoadingProcessHandler")
ENGINE_REGISTER(SystemExample, "SystemExample")

void StandInAdvertLayer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("ReadyNow", ReadyNow);
}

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
    if (!_advertLayer)
        _advertLayer =
            engine::Ref<AdvertLayerReadiness>(GetEngine().FindFirstObjectOfType<AdvertLayerReadiness>(true));
    return _advertLayer.Get();
}

engine::Routine InitializationSceneLoader::Loading()
{
    // Wait for the advert layer, but not forever: a stuck consent or SDK set-up must not keep the
    // player out of the game. After the time-out the layer is told, so it refuses adverts.
    const double started = engine::Time::Realtime();
    while (true)
    {
        AdvertLayerReadiness* layer = FindAdvertLayer();
        if (layer && layer->Ready()) break;
        if (engine::Time::Realtime() - started >= AdvertReadyTimeout)
        {
            engine::Log::Warning("The advert layer did not report ready within " +
                                 std::to_string(int(AdvertReadyTimeout)) + " s; starting without it");
            if (layer) layer->OnLaunchGaveUp();
            break;
        }
        co_await engine::NextFrame();
    }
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
    onChange.Raise();
    if (async)
        GetEngine().LoadSceneAsync(nextScene);
    else
        GetEngine().LoadScene(nextScene);
}
} // namespace Tavrin::Gameplay::Utils
