#pragma once
// The launch scene's loader, the main scene's loading panel, and two small scene tools.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneEvent.h"
#include "framework/runtime/ISystem.h"
#include "framework/runtime/LaunchContracts.h"

#include <string>

class InitializationSceneLoader : public engine::Component
{
    ENGINE_TYPE(InitializationSceneLoader, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Start() override;
    void LoadNextScene();

    // The launch waits for the advert layer this long, then goes on with a warning.
    float AdvertReadyTimeout = 30.f;

private:
    engine::Routine Loading();
    AdvertLayerReadiness* FindAdvertLayer();

    engine::Ref<engine::GameObject> _console;
    engine::Ref<DayEventLogger> _dayEvent;
    engine::Ref<AdvertLayerReadiness> _advertLayer;
    std::string _nextScene;
};

class LoadingProcessHandler : public engine::Component, public ISystem
{
    ENGINE_TYPE(LoadingProcessHandler, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(SystemHandler* systemHandler) override;
    void SystemsInitialized(SystemHandler* systemHandler);

private:
    engine::Ref<engine::GameObject> _loadingPanel;
    engine::ScopedConnection _initialized;
};

class SystemExample : public engine::Component, public ISystem
{
    ENGINE_TYPE(SystemExample, engine::Component)
public:
    void Initialize(SystemHandler*) override {}
};

namespace Tavrin::Gameplay::Utils
{
class SceneSwitcher : public engine::Component
{
    ENGINE_TYPE(SceneSwitcher, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Start() override;

    bool async = false;
    float delay = 1.f;
    int nextScene = 1;
    engine::SceneEvent onChange; // wired in the scene (see engine/SceneEvent.h) or subscribed in code

private:
    engine::Routine Switch();
};
} // namespace Tavrin::Gameplay::Utils
