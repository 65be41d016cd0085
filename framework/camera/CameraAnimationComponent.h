#pragma once
// Flights to a point on the globe and zoom animations, run frame by frame on a child of the rig.
// A press or a zoom button stops them all, without their callbacks.
#include "framework/camera/CameraMovementComponent.h"
#include "framework/utils/ObjectCoroutine.h"

#include <functional>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent : public ICameraComponentInit
{
    ENGINE_TYPE(CameraAnimationComponent, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(CameraController* cameraSystem) override;

    void ShowPoint(glm::vec3 point, float zoom, std::function<void()> callback = {});
    void Zoom(float zoom, std::function<void()> callback = {}, float customSpeed = 0);
    void SetOffset(glm::vec2 angleOffset) { _angleOffset = angleOffset; }
    void ResetOffset() { _angleOffset = _startAngleOffset; }
    void StopAll();
    // A flight started by ShowPoint is still on its way (not arrived, not cut short).
    bool Flying() const { return engine::IsRunning(_flight); }

private:
    engine::Routine Flight(glm::vec3 point, std::function<void()> callback);
    engine::Routine ZoomTo(float zoom, std::function<void()> callback, float speed);

    glm::vec2 _angleOffset{0.f};
    float _speedMovement = 3;
    float _speedZooming = 3;
    CameraController* _cameraSystem = nullptr;
    CameraMovementComponent* _cameraMovement = nullptr;
    glm::vec2 _startAngleOffset{0.f};
    engine::Ref<ObjectCoroutine> _animationCoroutine;
    engine::RoutineHandle _flight;
    engine::ConnectionBag _connections;
};

// The zoom bands: which named band the current zoom is in, and when that changes.
class CameraStateHandlerComponent : public ICameraComponentInit, public ICameraComponentUpdate
{
    ENGINE_TYPE(CameraStateHandlerComponent, engine::Reflected)
public:
    static constexpr const char* STATES_FOLDER = "CameraStates";

    void Init(CameraController* cameraSystem) override;
    void Update(float delta, CameraController* cameraSystem) override;

    // The first band whose bound is above the zoom; the last band when none is.
    const CameraState* GetState(float zoom) const;
    const CameraState* CurrentState() const { return _currentState; }
    engine::Event<const CameraState*> OnStateChanged;

private:
    const CameraState* _lastState = nullptr;
    const CameraState* _currentState = nullptr;
    std::vector<std::shared_ptr<CameraState>> _states;
    CameraMovementComponent* _movementComponent = nullptr;
};
} // namespace Tavrin::Gameplay::CameraSystem
