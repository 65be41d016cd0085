#include "framework/camera/CameraMovementComponent.h"

#include "engine/Engine.h"
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraMovementComponent,
                "Tavrin.Gameplay.CameraSystem.CameraMovementComponent")

namespace Tavrin::Gameplay::CameraSystem
{
namespace
{
constexpr float POINTER_DEPTH = 15;
// Degrees; far below a pixel. The screen-adaptation angle is measured through the pose the offset turns,
// so its rounding changes with every step: eased all the way, the offset flips between two neighbours for
// ever and the camera, with all that follows it, never comes to rest.
constexpr float OFFSET_AT_REST = 1e-3f;
float Clamp01(float v)
{
    return std::clamp(v, 0.f, 1.f);
}

InputSystem& Inputs()
{
    InputSystem* input = InputSystem::Instance();
    if (!input) throw std::runtime_error("The camera needs an InputSystem in the scene");
    return *input;
}
} // namespace

void CameraMovementComponent::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_target", _target);
    r.Field("_pivot", _pivot);
    r.Field("_sensetivity", _sensetivity);
    r.Field("_zoomSensetivity", _zoomSensetivity);
    r.Field("_currentZoom", _currentZoom);
    r.Field("_speedTargeting", _speedTargeting);
    r.Field("_inertia", _inertia);
    r.Field("_offsetSpeed", _offsetSpeed);
    r.Field("_keySpeed", _keySpeed);
    r.Field("_keyRamp", _keyRamp);
    r.Field("_customCameraOffset", _customCameraOffset);
    r.Field("_zoomPanel", _zoomPanel);
}

void CameraMovementComponent::Init(CameraController* cameraSystem)
{
    _cameraSystem = cameraSystem;
    _defaultAcpectRatio = 16.f / 9.f;
    engine::Transform& rig = cameraSystem->Transform();
    _startCameraDistance = glm::distance(rig.Position(), Target().Position());
    _startCameraPosition = cameraSystem->Camera().Transform().LocalPosition();

    InputSystem& input = Inputs();
    _connections += input.OnPointerDown.Subscribe([this] { PointerDown(); });
    _connections += input.OnPointerUp.Subscribe([this](InputType type) { PointerUp(type); });

    _cameraParameters = cameraSystem->GetEntityComponent<CameraParameters>();
    if (UI::ZoomPanelBase* panel = _zoomPanel.Get())
    {
        // The panel may outlive the rig.
        engine::Ref<CameraController> rigRef(cameraSystem);
        panel->SetMinusCallback(
            [this, rigRef](float step)
            {
                if (rigRef) ZoomMinus(step);
            });
        panel->SetPlusCallback(
            [this, rigRef](float step)
            {
                if (rigRef) ZoomPlus(step);
            });
    }

    engine::GameObject* adapter =
        cameraSystem->GetEngine().CreateObject("StartAdapterPoint", &cameraSystem->Owner());
    adapter->Transform().SetPosition(cameraSystem->Camera().Transform().Position());
    _startAdapterPoint = adapter;
    _targetZoom = _currentZoom;
}

void CameraMovementComponent::ZoomPlus(float delta)
{
    _targetZoom += delta;
    OnZoom.Raise();
}

void CameraMovementComponent::ZoomMinus(float delta)
{
    _targetZoom -= delta;
    OnZoom.Raise();
}

void CameraMovementComponent::ResetMovement()
{
    _mouseVector = glm::vec2(0.f);
    _lastMouseVector = glm::vec2(0.f);
}

glm::vec3 CameraMovementComponent::PointerInRig() const
{
    const glm::vec2 screen = engine::Input::Current().PointerPosition();
    const glm::vec3 world = _cameraSystem->Camera().ScreenToWorldPoint({screen.x, screen.y, POINTER_DEPTH});
    return _cameraSystem->Transform().InverseTransformPoint(world);
}

void CameraMovementComponent::PointerDown()
{
    _lastMousePosition = PointerInRig();
    _lastTouchMagnitude = -1;
}

void CameraMovementComponent::PointerUp(InputType /*type*/)
{
    _mouseVector = _lastMouseVector;
}

void CameraMovementComponent::Update(float dt, CameraController* cameraSystem)
{
    engine::Transform& rig = cameraSystem->Transform();
    engine::render::Camera& lens = cameraSystem->Camera();
    const engine::Input& input = engine::Input::Current();
    // A minimised or zero-sized window has no shape to fit: what depends on it keeps its last value,
    // so the pose never takes in an infinity.
    const auto& screen = cameraSystem->GetEngine().Screen();
    const bool hasScreen = screen.Width > 0 && screen.Height > 0;

    // 1-2: drag, or a pinch that zooms without turning
    const glm::vec3 p = PointerInRig();
    if (Inputs().IsPointerDown() && !Lock)
    {
        _mouseVector = glm::vec2(p.x, p.y) - glm::vec2(_lastMousePosition.x, _lastMousePosition.y);
        if (input.TouchCount() >= 2)
        {
            const float d = glm::distance(input.GetTouch(0).Position, input.GetTouch(1).Position);
            if (_lastTouchMagnitude < 0) _lastTouchMagnitude = d;
            _targetZoom -= (d - _lastTouchMagnitude) * dt * _zoomSensetivity;
            _lastTouchMagnitude = d;
            _mouseVector = glm::vec2(0.f);
        }
    }
    else
        _mouseVector += (glm::vec2(0.f) - _mouseVector) * Clamp01(_inertia * dt);

    // 3-4: keys
    if (InputSystem::GetKey(engine::KeyCode::Space)) _targetZoom += 2 * _zoomSensetivity * dt;
    if (InputSystem::GetKey(engine::KeyCode::LeftShift)) _targetZoom -= 2 * _zoomSensetivity * dt;
    _targetZoom = Clamp01(_targetZoom);

    // 5: keep the globe framed beside the interface marker
    CanvasAdapterPoint* marker = CanvasAdapterPoint::Instance();
    if (!marker) throw std::runtime_error("No CanvasAdapterPoint in the scene for the camera");
    const CameraCurveParameters& curves =
        _cameraSystem->GetEntityComponent<CameraParameters>()->CameraCurve();
    const float a = marker->GetDeltaAngle(lens, Target(), _startAdapterPoint->Transform());
    const float w = curves.YRotationOffsetCurve.Evaluate(_currentZoom);
    const float goal = a * (1 - _currentZoom) * w;
    if (hasScreen && std::isfinite(a) && std::fabs(goal - _yRotationOffset) > OFFSET_AT_REST)
        _yRotationOffset += (goal - _yRotationOffset) * Clamp01(_offsetSpeed * dt);

    // 6: angles
    // The keys ease in and out at their own speed: the drag's factor would spin the globe at several
    // hundred degrees a second. The screen's right is the rig's -x, so the drag's x comes mirrored
    // already and the keys' must be turned round to show what lies to the right.
    const glm::vec2 keys(InputSystem::GetAxis("Horizontal"), InputSystem::GetAxis("Vertical"));
    _keyTurn += (keys - _keyTurn) * Clamp01(_keyRamp * dt);
    _angleX += dt * (_keySpeed * _keyTurn.y - _sensetivity * _mouseVector.y);
    _angleY += dt * (_keySpeed * _keyTurn.x + _sensetivity * _mouseVector.x);
    _angleX = std::clamp(_angleX, -90.f, 90.f);
    _angleY -= std::floor(_angleY / 360.f) * 360.f;
    _angleY = std::clamp(_angleY, 0.f, 360.f);

    // 7: the shop view nudges the globe up out of the shelf's way
    if (_angleX > 5 && _angleX < 16 && Parameters().CameraType() == CameraParameterType::SHOP)
        _yRotationOffset += 0.1f;

    // 8-13: pose
    const glm::quat rotation = glm::angleAxis(glm::radians(_angleY), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(_angleX + _yRotationOffset), glm::vec3(1, 0, 0));
    const CameraCurveParameters& pose = Parameters().CameraCurve();
    const float h = pose.YPositionCurve.Evaluate(_currentZoom);
    const float t = pose.XRotationCurve.Evaluate(_currentZoom);
    const float f = pose.FOVCurve.Evaluate(_currentZoom);
    const float s = pose.OrthoSizeCurve.Evaluate(_currentZoom);
    if (hasScreen)
    {
        const float k = _defaultAcpectRatio / (float(screen.Height) / float(screen.Width));
        lens.Transform().SetLocalPosition(_startCameraPosition + glm::vec3(0, h * k, 0));
    }
    const glm::vec3 tilt = lens.Orthographic ? glm::vec3(0.f) : glm::vec3(-t, 0, 0);
    _pivot->Transform().SetLocalEulerAngles(tilt + _customCameraOffset.PivotRotationOffset);
    lens.FieldOfView += (f - lens.FieldOfView) * Clamp01(_speedTargeting * dt * 1.5f);
    lens.OrthographicSize = s;
    rig.SetPosition(Target().Position() + rotation * glm::vec3(0, 0, -1) * _startCameraDistance);
    rig.SetRotation(rotation);

    // 14-15
    _lastMouseVector = _mouseVector;
    _lastMousePosition = p;
    _currentZoom +=
        (_targetZoom + _customCameraOffset.ZoomOffset - _currentZoom) * Clamp01(_speedTargeting * dt);
}
} // namespace Tavrin::Gameplay::CameraSystem
