/*
 * Moves the camera rig to a point or a zoom over several frames, and tracks which zoom band the
 * camera is in. ShowPoint and Zoom start routines on a helper object; these feed angles and zoom
 * into the movement component each frame until they are close enough, then run their callback. The
 * band handler reads the zoom back from that same component on each Update and raises an event
 * when the band changes. Both components need Init before any other call.
 */
#include "framework/camera/CameraAnimationComponent.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraAnimationComponent,
                "Tavrin.Gameplay.CameraSystem.CameraAnimationComponent")
ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraStateHandlerComponent,
                "Tavrin.Gameplay.CameraSystem.CameraStateHandlerComponent")

namespace Tavrin::Gameplay::CameraSystem
{
namespace
{
float Clamp01(float v)
{
    return std::clamp(v, 0.f, 1.f);
}
float Wrap360(float degrees)
{
    // Adds or removes whole turns: for -90 the floor is -1, which gives 270. The clamp catches
    // rounding at the edges.
    degrees -= std::floor(degrees / 360.f) * 360.f;
    return std::clamp(degrees, 0.f, 360.f);
}
} // namespace

void CameraAnimationComponent::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_angleOffset", _angleOffset);
    r.Field("_speedMovement", _speedMovement);
    r.Field("_speedZooming", _speedZooming);
}

void CameraAnimationComponent::Init(CameraController* cameraSystem)
{
    _cameraSystem = cameraSystem;
    _cameraMovement = cameraSystem->GetEntityComponent<CameraMovementComponent>();
    // Kept so that ResetOffset can return to the scene's value after SetOffset.
    _startAngleOffset = _angleOffset;
    _animationCoroutine = ObjectCoroutine::CreateFor(cameraSystem->Transform());
    // A zoom button or a press takes control back from a running animation.
    _connections += _cameraMovement->OnZoom.Subscribe([this] { StopAll(); });
    if (InputSystem* input = InputSystem::Instance())
        _connections += input->OnPointerDown.Subscribe([this] { StopAll(); });
}

void CameraAnimationComponent::StopAll()
{
    if (ObjectCoroutine* host = _animationCoroutine.Get()) host->StopAll();
}

void CameraAnimationComponent::ShowPoint(glm::vec3 point, float zoom, std::function<void()> callback)
{
    _cameraMovement->ResetMovement();
    _flight = _animationCoroutine->StartNew(Flight(point, std::move(callback)), true);
    // A negative zoom leaves the zoom as it is. The callback belongs to the flight alone, so it
    // does not wait for the zoom.
    if (zoom >= 0) _animationCoroutine->StartNew(ZoomTo(zoom, {}, _speedZooming), false);
}

void CameraAnimationComponent::Zoom(float zoom, std::function<void()> callback, float customSpeed)
{
    _animationCoroutine->StartNew(
        ZoomTo(zoom, std::move(callback), customSpeed == 0 ? _speedZooming : customSpeed), false);
}

engine::Routine CameraAnimationComponent::Flight(glm::vec3 point, std::function<void()> callback)
{
    const glm::vec3 d = point - _cameraMovement->Target().Position();
    // The rig sits at yaw·pitch applied to (0, 0, -1): these are the angles that put it over d. A point
    // at the centre has no direction and aims at (0, 0); atan2 of the signed zeros would give yaw 180.
    float yawAim = 0, pitchAim = 0;
    if (glm::length(d) > 1e-5f)
    {
        const glm::vec3 n = glm::normalize(d);
        // For a point along +x this gives yaw 270 and pitch 0.
        yawAim = Wrap360(glm::degrees(std::atan2(-n.x, -n.z)));
        pitchAim = glm::degrees(std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z)));
    }

    glm::vec2 running = _cameraMovement->CurrentAngle();
    // the shorter way round
    if (std::fabs(running.y - yawAim) > 180)
    {
        // From yaw 350 to 10 the gap is 340, so the aim becomes 370 and the camera turns 20
        // degrees forward.
        if (running.y < yawAim)
            running.y += 360;
        else
            yawAim += 360;
    }
    // The offset is added after the direction of turn is chosen, so it has no say in that choice.
    const glm::vec2 aim(pitchAim + _angleOffset.x, yawAim + _angleOffset.y);
    while (true)
    {
        const float frame = engine::Time::DeltaTime();
        // Both the arrival distance and the step scale with the frame. At 0.02 s and speed 3, the
        // step is 6% of the gap and the flight ends within 0.06 degrees.
        if (glm::distance(aim, running) > frame * _speedMovement)
        {
            running += (aim - running) * Clamp01(frame * _speedMovement);
            _cameraMovement->SetCurrentAngle(running);
            co_await engine::NextFrame{};
        }
        else
        {
            // Lands exactly on the aim before the callback runs. A flight that starts there
            // finishes in its first pass.
            _cameraMovement->SetCurrentAngle(aim);
            if (callback) callback();
            co_return;
        }
    }
}

engine::Routine CameraAnimationComponent::ZoomTo(float zoom, std::function<void()> callback, float speed)
{
    // The routine eases its own copy of the zoom and does not read the component again.
    float running = _cameraMovement->Zoom();
    while (true)
    {
        const float frame = engine::Time::DeltaTime();
        // The end margin depends on the frame and not on speed: at 0.02 s it is 0.001.
        if (std::fabs(running - zoom) > frame * 0.05f)
        {
            running += (zoom - running) * Clamp01(frame * speed);
            _cameraMovement->SetTargetZoom(running);
            co_await engine::NextFrame{};
        }
        else
        {
            if (callback) callback();
            co_return;
        }
    }
}

void CameraStateHandlerComponent::Init(CameraController* cameraSystem)
{
    _movementComponent = cameraSystem->GetEntityComponent<CameraMovementComponent>();
    _states = cameraSystem->GetEngine().GetAssets().LoadAll<CameraState>(STATES_FOLDER);
    if (_states.empty()) throw std::runtime_error(std::string("No camera states in ") + STATES_FOLDER);
    // GetState relies on this ascending order; bands with equal bounds keep their loaded order.
    std::stable_sort(_states.begin(), _states.end(),
                     [](const auto& a, const auto& b) { return a->ZoomValue() < b->ZoomValue(); });
    _currentState = _lastState = GetState(_movementComponent->Zoom());
    // Raised once at the start, so listeners already subscribed learn the initial band without
    // waiting for a change.
    OnStateChanged.Raise(_currentState);
}

const CameraState* CameraStateHandlerComponent::GetState(float zoom) const
{
    for (auto& state : _states)
        if (state->ZoomValue() > zoom) return state.get();
    return _states.empty() ? nullptr : _states.back().get();
}

void CameraStateHandlerComponent::Update(float /*delta*/, CameraController* /*cameraSystem*/)
{
    _currentState = GetState(_movementComponent->Zoom());
    // _currentState is set before the event, so a listener that asks for CurrentState gets the new
    // band.
    if (_currentState != _lastState) OnStateChanged.Raise(_currentState);
    _lastState = _currentState;
}
} // namespace Tavrin::Gameplay::CameraSystem
