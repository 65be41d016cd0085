#pragma once
// Contracts of the orbit camera rig's components, and the small data they share.
#include "engine/AnimationCurve.h"
#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/Object.h"

#include <memory>
#include <vector>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraController;

class ICameraComponent : public virtual engine::Reflected
{
};
class ICameraComponentInit : public virtual ICameraComponent
{
public:
    virtual void Init(CameraController* cameraSystem) = 0;
};
class ICameraComponentUpdate : public virtual ICameraComponent
{
public:
    virtual void Update(float delta, CameraController* cameraSystem) = 0;
};
// Editor-only hooks; the game never calls them.
class ICameraComponentValidate : public virtual ICameraComponent
{
public:
    virtual void Validate(CameraController* cameraSystem) = 0;
};
class ICameraComponentGizmos : public virtual ICameraComponent
{
public:
    virtual void DrawGizmos(CameraController* cameraSystem) = 0;
};

// Offsets cutscenes add to the orbit: degrees on the pivot, and zoom.
class CustomCameraOffset
{
public:
    glm::vec3 PivotRotationOffset{0.f};
    float ZoomOffset = 0;
    void Reset()
    {
        PivotRotationOffset = glm::vec3(0.f);
        ZoomOffset = 0;
    }
    void SetValues(const CustomCameraOffset& other)
    {
        PivotRotationOffset = other.PivotRotationOffset;
        ZoomOffset = other.ZoomOffset;
    }
    void BindFields(engine::FieldReader& r)
    {
        r.Field("PivotRotationOffset", PivotRotationOffset);
        r.Field("ZoomOffset", ZoomOffset);
    }
};

enum class CameraParameterType
{
    CLASSIC = 0,
    SHOP = 1,
    COUNTRY_SELECT = 2,
    CUTSCENE = 3,
};

// The camera's pose as curves of the zoom (0 near, 1 far).
class CameraCurveParameters : public engine::DataAsset
{
    ENGINE_TYPE(CameraCurveParameters, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    engine::AnimationCurve YPositionCurve;
    engine::AnimationCurve XRotationCurve;
    engine::AnimationCurve FOVCurve;
    engine::AnimationCurve OrthoSizeCurve;
    engine::AnimationCurve YRotationOffsetCurve;
};

// A zoom band; its asset name is the band's name and ZoomValue its upper bound.
class CameraState : public engine::DataAsset
{
    ENGINE_TYPE(CameraState, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    float ZoomValue() const { return _zoomValue; }
    void SetZoomValue(float value) { _zoomValue = value; }

private:
    float _zoomValue = 0;
};

// The curve set per camera type.
class CameraParameters : public ICameraComponent
{
    ENGINE_TYPE(CameraParameters, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    // Type() is the reflection record, so the curve-set type reads as CameraType.
    CameraParameterType CameraType() const { return _cameraType; }
    void SetCameraType(CameraParameterType type) { _cameraType = type; }
    // The current type's set, looked up afresh each time so a switch applies at the next step.
    const CameraCurveParameters& CameraCurve() const;
    void SetCurves(std::vector<std::shared_ptr<CameraCurveParameters>> curves)
    {
        _cameraCurves = std::move(curves);
    }

private:
    CameraParameterType _cameraType = CameraParameterType::CLASSIC;
    std::vector<std::shared_ptr<CameraCurveParameters>> _cameraCurves;
};
} // namespace Tavrin::Gameplay::CameraSystem
