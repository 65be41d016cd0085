#pragma once
// The cutscene runner, a camera component: clones a cutscene template, flies the camera to it when it
// locks the camera, steps every running clone on the fixed step, stops each when its time runs out or it
// reports its end, and tells the state graph "{Name}_start" / "{Name}_stop" (with "_animation" for
// cutscenes played in place), or "empty" when asked to play no template.
//
// Each running clone keeps its own finish callback, run once at that clone's own stop with its own
// objects. A stop is idempotent: a clone counts as stopped from its stop on, even while its object
// waits for the end of the frame to be freed.
#include "framework/camera/CameraComponents.h"
#include "framework/cutscenes/Cutscene.h"
#include "framework/states/IGameStateTransition.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
class CameraMovementComponent;
} // namespace Tavrin::Gameplay::CameraSystem

namespace Tavrin::Gameplay::Cutscenes
{
class CutsceneSystem : public CameraSystem::ICameraComponentInit,
                       public CameraSystem::ICameraComponentUpdate,
                       public ::Tavrin::GameStates::IGameStateTransition
{
    ENGINE_TYPE(CutsceneSystem, engine::Reflected)
public:
    using FinishCallback = std::function<void(const CutsceneObjects&)>;
    static constexpr const char* EMPTY = "empty";

    void BindFields(engine::FieldReader& r) override;
    void Init(CameraSystem::CameraController* cameraSystem) override;
    void Update(float delta, CameraSystem::CameraController* cameraSystem) override;

    // Null objects (and only "empty" raised) for a missing template.
    std::optional<CutsceneObjects> StartCutscene(Cutscene* cutscene, CutsceneType cutsceneType,
                                                 FinishCallback callback, const CutsceneArgs& args);
    // Stops a clone that is still running; anything else is ignored.
    void StopCurrentCutscene(Cutscene* cutscene);

    // The running clones, in start order.
    std::vector<Cutscene*> Running() const;
    bool IsRunning(const Cutscene* cutscene) const { return Find(cutscene) != nullptr; }
    CameraSystem::CustomCameraOffset& CustomOffset() { return _customCameraOffset; }

    ::Tavrin::GameStates::TransitionEvent& OnTransition() override { return _onTransition; }
    std::vector<std::string> TransitionKeys() const override { return {EMPTY}; }
    engine::Event<> OnCutsceneEnd;

private:
    struct Running_
    {
        engine::Ref<Cutscene> Clone;
        Cutscene* Raw = nullptr;
        CutsceneType Type = CutsceneType::CAMERA_LOCK;
        FinishCallback Callback;
        bool ActionStarted = false;
        // Set while the runner itself starts the clone: an end reported then waits for the start key.
        bool Starting = false;
        bool EndPending = false;
        engine::ScopedConnection EndConnection;
    };

    Running_* Find(const Cutscene* cutscene) const;
    void StartAction(Running_& entry);
    void Transition(const std::string& key);
    static const char* Suffix(CutsceneType type)
    {
        return type == CutsceneType::CAMERA_LOCK ? "" : "_animation";
    }

    engine::Ref<engine::GameObject> _cutsceneParent;
    std::vector<std::unique_ptr<Running_>> _cutscenes;
    CameraSystem::CustomCameraOffset _customCameraOffset;
    CameraSystem::CameraController* _cameraController = nullptr;
    CameraSystem::CameraMovementComponent* _cameraMovement = nullptr;
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    ::Tavrin::GameStates::TransitionEvent _onTransition;
};
} // namespace Tavrin::Gameplay::Cutscenes
