/*
 * Small per-frame helpers that copy or derive a lens, position or rotation from a camera, or spin
 * an object with time. Those that follow something do nothing in a frame where a reference they
 * need is unset.
 */
#include "framework/scripts/CameraScripts.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

ENGINE_REGISTER(CameraConstraint, "CameraConstraint")
ENGINE_REGISTER(FOVPositionAdapter, "FOVPositionAdapter")
ENGINE_REGISTER(SkyboxforCamera, "SkyboxforCamera")
ENGINE_REGISTER(AutoRotate, "AutoRotate")
ENGINE_REGISTER(BannerCanvasOffset, "BannerCanvasOffset")

void CameraConstraint::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("SaveFOV", SaveFOV);
    r.Field("SaveOrthoSize", SaveOrthoSize);
    r.Field("UpdatePos", UpdatePos);
    r.Field("_followingCamera", _followingCamera);
}

void CameraConstraint::Start()
{
    // Looked up on the component's own object, so Update does nothing until Start has run.
    _currentCamera = GetComponent<engine::render::Camera>();
}

void CameraConstraint::Update()
{
    if (!_followingCamera || !_currentCamera) return;
    if (SaveFOV) _currentCamera->FieldOfView = _followingCamera->FieldOfView;
    if (SaveOrthoSize) _currentCamera->OrthographicSize = _followingCamera->OrthographicSize;
    // The projection mode is copied whatever the flags say; the flags guard only the two zoom
    // values and the position.
    _currentCamera->Orthographic = _followingCamera->Orthographic;
    if (UpdatePos) Transform().SetPosition(_followingCamera->Transform().Position());
}

void FOVPositionAdapter::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("FOVPosCurve", FOVPosCurve);
    r.Field("ORTHOPosCurve", ORTHOPosCurve);
    r.Field("Multiplier", Multiplier);
    r.Field("Camera", Camera);
}

void FOVPositionAdapter::Update()
{
    if (!Camera) return;
    const float distance = Camera->Orthographic ? ORTHOPosCurve.Evaluate(Camera->OrthographicSize)
                                                : FOVPosCurve.Evaluate(Camera->FieldOfView);
    // This replaces the local position, so an offset authored on the object is lost. A curve value
    // of 8 puts it 8 units along its forward.
    Transform().SetLocalPosition(Transform().Forward() * distance);
}

void SkyboxforCamera::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("camera", camera);
    r.Field("target", target);
}

void SkyboxforCamera::Update()
{
    // A world rotation is written as a local one, so the target matches the camera only while its
    // parent is unrotated.
    if (camera && target) target->Transform().SetLocalRotation(camera->Transform().Rotation());
}

void AutoRotate::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Speed", Speed);
    r.Field("RotateOnX", RotateOnX);
    r.Field("RotateOnY", RotateOnY);
    r.Field("RotateOnZ", RotateOnZ);
}

void AutoRotate::Update()
{
    // Scaled by frame time: Speed 5 over a 0.02 second frame turns 0.1 degrees on every enabled
    // axis.
    const float step = Speed * engine::Time::DeltaTime();
    const glm::vec3 euler(RotateOnX ? step : 0, RotateOnY ? step : 0, RotateOnZ ? step : 0);
    // In local space: the turn applies after the object's own rotation.
    Transform().SetLocalRotation(Transform().LocalRotation() * engine::EulerToQuat(euler));
}
