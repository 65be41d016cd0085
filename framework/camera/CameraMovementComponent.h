/*
 * Keeps the rig's angles, zoom and pointer state between fixed steps. Init must run before Update:
 * it records the starting distance and camera position, subscribes to the pointer and finds the
 * curve sets. Callers then change targets, angles and offsets, and the next Update takes them in
 * and writes the pose.
 */
#pragma once
// Turns the rig around the planet from drags (with inertia), the arrow keys and the zoom input, and
// poses the camera from the current curve set at the current zoom.
#include "engine/Event.h"
#include "framework/camera/CameraController.h"
#include "framework/input/InputSystem.h"
#include "framework/ui/ZoomPanelBase.h"

namespace Tavrin::Gameplay::CameraSystem
{
class CameraMovementComponent : public ICameraComponentInit, public ICameraComponentUpdate
{
    ENGINE_TYPE(CameraMovementComponent, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(CameraController* cameraSystem) override;
    void Update(float delta, CameraController* cameraSystem) override;

    void SetTargetZoom(float zoom) { _targetZoom = zoom; }
    void ZoomPlus(float delta);
    void ZoomMinus(float delta);
    void ResetMovement();
    void SetCustomOffsets(const CustomCameraOffset& offset) { _customCameraOffset.SetValues(offset); }
    void ResetCustomOffsets() { _customCameraOffset.Reset(); }
    void PointerDown();
    void PointerUp(InputType type);

    float Zoom() const { return _currentZoom; }
    float TargetZoom() const { return _targetZoom; }
    glm::quat PivotRotation() const { return _pivot->Transform().LocalRotation(); }
    engine::Transform& Target() const { return _target->Transform(); }
    glm::vec2 CurrentAngle() const { return {_angleX, _angleY}; }
    // The next Update clamps x to -90..90 and wraps y by whole turns, so with no input a y of -30
    // becomes 330.
    void SetCurrentAngle(glm::vec2 angle)
    {
        _angleX = angle.x;
        _angleY = angle.y;
    }
    float PitchOffset() const { return _yRotationOffset; }
    glm::vec2 MouseVector() const { return _mouseVector; }
    // Call only after Init has found a CameraParameters; the pointer is null until then.
    CameraParameters& Parameters() const { return *_cameraParameters; }

    // Holds back drag and pinch only: the keys still act, and a drag under way fades by inertia.
    bool Lock = false;
    engine::Event<> OnZoom;

    // Scene wiring done in code.
    void SetTransforms(engine::GameObject* target, engine::GameObject* pivot)
    {
        _target = target;
        _pivot = pivot;
    }
    void SetCurrentZoom(float zoom) { _currentZoom = zoom; }
    void SetZoomPanel(UI::ZoomPanelBase* panel) { _zoomPanel = panel; }

private:
    glm::vec3 PointerInRig() const;

    engine::Ref<engine::GameObject> _target;
    engine::Ref<engine::GameObject> _pivot;
    float _sensetivity = 1000;
    float _zoomSensetivity = 1;
    float _currentZoom = 0;
    float _speedTargeting = 16;
    // Fade rate of a released drag: at a 0.02 s step the factor is 0.06, so 94% is left after each
    // step.
    float _inertia = 3;
    float _offsetSpeed = 10;
    float _keySpeed = 90; // degrees a second with an arrow key held
    float _keyRamp = 6;   // easing rate of the keys' turn, in and out
    CustomCameraOffset _customCameraOffset;
    engine::Ref<UI::ZoomPanelBase> _zoomPanel;
    CameraParameters* _cameraParameters = nullptr;
    float _angleX = 0;
    float _angleY = 0;
    float _yRotationOffset = 0;
    glm::vec3 _startCameraPosition{0.f};
    // Measured once in Init; zooming changes the lens and the camera's height, not this distance.
    float _startCameraDistance = 0;
    glm::vec2 _mouseVector{0.f};
    // PointerUp copies this back into _mouseVector, so the coasting starts from the last step's
    // drag.
    glm::vec2 _lastMouseVector{0.f};
    glm::vec2 _keyTurn{0.f};
    glm::vec3 _lastMousePosition{0.f};
    float _defaultAcpectRatio = 16.f / 9.f;
    float _targetZoom = 0;
    // Negative means no pinch distance yet: the first two-finger step then stores one and leaves
    // the zoom alone.
    float _lastTouchMagnitude = -1;
    engine::Ref<engine::GameObject> _startAdapterPoint;
    CameraController* _cameraSystem = nullptr;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::CameraSystem
