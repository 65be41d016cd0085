#pragma once
// The engine: owns the scenes, the frame loop, time, routines, assets, the clock and the random source.
// A frame (Step) runs: fixed steps, Start of new components, Update, routines, LateUpdate, render,
// end-of-frame routines, deferred destruction, then a pending scene load.
#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine
{
struct LoadContext;

struct TimeState
{
    double Time = 0;               // scaled seconds since start
    double UnscaledTime = 0;       // unscaled seconds since start
    double TimeSinceLevelLoad = 0; // scaled seconds since the active scene loaded
    double Realtime = 0;           // unscaled, also advanced during a zero time scale
    float DeltaTime = 0;
    float UnscaledDeltaTime = 0;
    float TimeScale = 1;
    float FixedDeltaTime = 1.f / 60.f;
    float MaximumDeltaTime = 1.f / 3.f;
    long long FrameCount = 0;
    long long FixedStepCount = 0; // fixed steps begun so far; input latches count on it
    bool InFixedStep = false;
};

struct ScreenState
{
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SETTING = -2;
    int Width = 540;
    int Height = 960;
    float Dpi = 96;
    int SleepTimeout = SYSTEM_SETTING;
    float RefreshRate = 60; // 0 when the display does not say
    // Insets in pixels kept clear of notches and rounded corners; zero on the desktop.
    float SafeLeft = 0, SafeTop = 0, SafeRight = 0, SafeBottom = 0;
};

struct EngineOptions
{
    std::filesystem::path AssetsRoot;
    std::filesystem::path DataDir;
    std::uint32_t Seed = 0;
    std::shared_ptr<IClock> Clock;
};

namespace render
{
class IRenderBackend;
}

class Engine
{
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();
    // Unique per engine of the process; class-wide game state resets when it changes.
    std::uint64_t Id() const { return _id; }

    Assets& GetAssets() { return _assets; }
    engine::Random& GetRandom() { return _random; }
    IClock& Clock() { return *_clock; }
    void SetClock(std::shared_ptr<IClock> clock) { _clock = std::move(clock); }
    TimeState& Time() { return _time; }
    ScreenState& Screen() { return _screen; }
    RoutineScheduler& Routines() { return _routines; }
    const std::filesystem::path& DataDir() const { return _dataDir; }
    int TargetFrameRate = -1;

    // Engine-wide services (the render registry, the physics world, input, the canvases): made on first use
    // with the engine, dropped after the scenes are torn down, so components can still reach them while being
    // destroyed.
    template <class T> T& System()
    {
        auto& slot = _systems[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }
    // The service when it was made already; teardown code asks this so nothing is remade then.
    template <class T> T* TrySystem()
    {
        auto it = _systems.find(std::type_index(typeid(T)));
        return it == _systems.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Scenes. Loading during a frame happens at the end of that frame; outside a frame at once.
    void SetBuildScenes(std::vector<std::string> names) { _buildScenes = std::move(names); }
    const std::vector<std::string>& BuildScenes() const { return _buildScenes; }
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // In steps: the scene's file is read at the end of the current frame and the switch happens at the
    // end of the next, so the current scene runs one more frame meanwhile. A plain load asked for in
    // between replaces it.
    void LoadSceneAsync(const std::string& name);
    void LoadSceneAsync(int buildIndex);
    Scene* ActiveScene() { return _activeScene.get(); }
    Scene& PersistentScene() { return *_persistent; }

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A scene or template whose data cannot be built is an AssetError naming it (objects nested more
    // than MAX_OBJECT_DEPTH deep or a template that contains itself too); what was built before the
    // fault stays in the scene, inactive.
    static constexpr int MAX_OBJECT_DEPTH = 128;
    // Instantiates a template (a ".prefab.json" asset) under the parent, or as a root of the active scene.
    GameObject* Instantiate(const std::string& templatePath, GameObject* parent = nullptr);
    GameObject* InstantiateJson(const nlohmann::json& objectJson, GameObject* parent,
                                const std::string& source);
    // A copy of a live object made from the data it was created from (templates and scene objects only).
    GameObject* Clone(const GameObject& original, GameObject* parent = nullptr);

    // Deferred to the end of the frame; the object reads as alive until then.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    template <class T> T* FindFirstObjectOfType(bool includeInactive = false)
    {
        T* found = nullptr;
        ForEachRoot(
            [&](GameObject& root)
            {
                if (!found) found = root.GetComponentInChildren<T>(includeInactive);
            });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false)
    {
        std::vector<T*> out;
        ForEachRoot(
            [&](GameObject& root)
            {
                for (T* t : root.GetComponentsInChildren<T>(includeInactive))
                    out.push_back(t);
            });
        return out;
    }
    // A root object (or "root/child" path) by name in the active scene or the kept objects.
    GameObject* Find(std::string_view path);

    // The loop.
    void Step(float deltaSeconds);
    bool InFrame() const { return _inFrame; }
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    bool IsQuitting() const { return _quitting; }
    // Runs every component's quit hook, then destroys everything. Safe to call twice.
    void Shutdown();
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool Paused() const { return _paused; }

    // A failure that leaves the game unable to go on as it should: a system that could not start, a
    // scene that could not load, data that could not be stored. The reporter has logged it; the
    // run loop decides (headless: stop, exit non-zero; window: the notice dialog).
    void ReportFailure(std::string message);
    const std::vector<std::string>& Failures() const { return _failures; }
    Event<const std::string&> OnFailure;

    // Backends hook in here. The running renderer registers itself (screen captures go through it).
    render::IRenderBackend* Renderer() const { return _renderer; }
    void SetRenderer(render::IRenderBackend* renderer) { _renderer = renderer; }
    Event<> OnBeforeFrame; // input polling
    Event<> OnRender;
    Event<> OnQuit; // after the quit hooks, before teardown
    Event<const std::string&> OnSceneLoaded;

    // Used by objects and components.
    void RegisterComponent(Component* c);
    void ActivateHooks(GameObject& object);
    void DeactivateHooks(GameObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    // Calls a hook, catching and logging what it throws.
    template <class F> void Invoke(Component& c, const char* hook, F&& fn)
    {
        try
        {
            fn();
        }
        catch (const std::exception& e)
        {
            ReportHookException(c, hook, e.what());
        }
        catch (...)
        {
            ReportHookException(c, hook, "unknown exception");
        }
    }
    static void ReportHookException(Component& c, const char* hook, const char* what);

private:
    void ForEachRoot(const std::function<void(GameObject&)>& fn);
    void LoadSceneNow(const std::string& name);
    const std::string& BuildSceneName(int buildIndex) const;
    // A scene load step at the end of a frame: a failure is logged and reported, not thrown.
    bool LoadFromFrameEnd(const std::string& name, const std::function<void()>& step);
    // A root object and its tree; anything wrong in the data is an AssetError naming its source.
    GameObject* BuildRoot(const nlohmann::json& j, GameObject* parent, Scene* scene, LoadContext& ctx);
    GameObject* BuildObject(const nlohmann::json& j, GameObject* parent, Scene* scene, LoadContext& ctx,
                            const std::string& path);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void ProcessDestroyQueue();
    // The places in a hook list of the components that ran at the last look, so a pass skips the
    // thousands of hidden ones; walked again when a component may have joined or left.
    struct PassCache
    {
        std::vector<std::size_t> Places;
        std::uint64_t Gained = ~std::uint64_t(0);
        std::uint64_t Lost = ~std::uint64_t(0);
        std::size_t Size = 0;
    };
    void RunPass(std::vector<Component*>& list, PassCache& cache, const char* hook, void (Component::*fn)());
    void RunStarts();
    void CompactComponents();
    // Clears the lists' entries of these components (sorted in place).
    void ForgetComponents(std::vector<Component*>& gone);
    void ForgetComponent(Component* c);

    Assets _assets;
    engine::Random _random;
    std::shared_ptr<IClock> _clock;
    TimeState _time;
    ScreenState _screen;
    RoutineScheduler _routines;
    std::filesystem::path _dataDir;
    std::vector<std::string> _buildScenes;
    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistent;
    std::vector<Component*> _components;
    // Per-hook lists, in creation order, of the components whose class overrides the hook.
    std::vector<Component*> _updateList, _fixedList, _lateList, _pendingStart;
    PassCache _updateCache, _fixedCache, _lateCache;
    // Grow when a component may newly pass a hook's checks (enabled, started, registered, lists
    // compacted) and when one may no longer (disabled, destroyed).
    std::uint64_t _hooksGained = 0;
    std::uint64_t _hooksLost = 0;
    // _hooksGained at the last start pass: nothing can start until it grows.
    std::uint64_t _startsSeen = ~std::uint64_t(0);
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::optional<std::string> _pendingScene;
    struct AsyncSceneLoad
    {
        std::string Name;
        bool Read = false;
    };
    std::optional<AsyncSceneLoad> _asyncScene;
    double _fixedAccumulator = 0;
    bool _inFrame = false;
    render::IRenderBackend* _renderer = nullptr;
    bool _quitRequested = false;
    bool _quitting = false;
    bool _shutDown = false;
    bool _paused = false;
    std::vector<std::string> _failures;
    bool _componentsDirty = false;
    Engine* _previous = nullptr;
    std::uint64_t _id = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _systems;
};

// Static-style access to the current engine's time, as game code expects.
struct Time
{
    static float DeltaTime() { return Engine::Current().Time().DeltaTime; }
    static float UnscaledDeltaTime() { return Engine::Current().Time().UnscaledDeltaTime; }
    static double Now() { return Engine::Current().Time().Time; }
    static double TimeSinceLevelLoad() { return Engine::Current().Time().TimeSinceLevelLoad; }
    static double Realtime() { return Engine::Current().Time().Realtime; }
    static float TimeScale() { return Engine::Current().Time().TimeScale; }
    static void SetTimeScale(float s) { Engine::Current().Time().TimeScale = s < 0 ? 0 : s; }
    static float FixedDeltaTime() { return Engine::Current().Time().FixedDeltaTime; }
    static long long FrameCount() { return Engine::Current().Time().FrameCount; }
};
} // namespace engine
