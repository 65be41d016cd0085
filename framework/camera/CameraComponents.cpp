/*
 * Binds the curve sets, zoom bands and per-type table to their stored fields, and picks the curve
 * set for the current camera type, which CameraMovementComponent evaluates at the current zoom in
 * its update.
 */
#include "framework/camera/CameraComponents.h"

#include <stdexcept>
#include <string>

ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraCurveParameters,
                "Tavrin.Gameplay.CameraSystem.CameraCurveParameters")
ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraState, "Tavrin.Gameplay.CameraSystem.CameraState")
ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraParameters,
                "Tavrin.Gameplay.CameraSystem.CameraParameters")

namespace Tavrin::Gameplay::CameraSystem
{
void CameraCurveParameters::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("YPositionCurve", YPositionCurve);
    r.Field("XRotationCurve", XRotationCurve);
    r.Field("FOVCurve", FOVCurve);
    r.Field("OrthoSizeCurve", OrthoSizeCurve);
    r.Field("YRotationOffsetCurve", YRotationOffsetCurve);
}

void CameraState::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_zoomValue", _zoomValue);
}

void CameraParameters::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_cameraType", _cameraType);
    r.Field("_cameraCurves", _cameraCurves);
}

const CameraCurveParameters& CameraParameters::CameraCurve() const
{
    // The enum value is the index, so _cameraCurves must follow the enum's order: SHOP is 1 and
    // needs at least two entries. A negative value would become a huge index and fail the same
    // bounds test.
    const auto index = static_cast<std::size_t>(_cameraType);
    if (index >= _cameraCurves.size() || !_cameraCurves[index])
        throw std::runtime_error("No camera curve set for camera type " + std::to_string(index));
    return *_cameraCurves[index];
}
} // namespace Tavrin::Gameplay::CameraSystem
