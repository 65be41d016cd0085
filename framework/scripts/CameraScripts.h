#pragma once
// Small components designers put on cameras and the objects that follow them.
#include "engine/AnimationCurve.h"
#include "engine/Object.h"
#include "engine/render/Camera.h"

// Copies the followed camera's lens (and position) onto its own camera every frame.
class CameraConstraint : public engine::Component
{
    ENGINE_TYPE(CameraConstraint, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Start() override;
    void Update() override;

    bool SaveFOV = false;
    bool SaveOrthoSize = false;
    bool UpdatePos = false;
    engine::Ref<engine::render::Camera> _followingCamera;
    engine::Ref<engine::render::Camera> _currentCamera;
};

// Places its object along its forward by a curve of the watched camera's zoom, so it keeps its apparent
// size as the camera zooms.
class FOVPositionAdapter : public engine::Component
{
    ENGINE_TYPE(FOVPositionAdapter, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Update() override;

    engine::AnimationCurve FOVPosCurve;
    engine::AnimationCurve ORTHOPosCurve;
    float Multiplier = 0; // kept from the scene data; the placement does not use it
    engine::Ref<engine::render::Camera> Camera;
};

// Turns the target (a sky) with the camera.
class SkyboxforCamera : public engine::Component
{
    ENGINE_TYPE(SkyboxforCamera, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Update() override;

    engine::Ref<engine::GameObject> camera;
    engine::Ref<engine::GameObject> target;
};

// Turns its object continuously about the enabled local axes, Speed degrees per second.
class AutoRotate : public engine::Component
{
    ENGINE_TYPE(AutoRotate, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Update() override;

    float Speed = 5;
    bool RotateOnX = true;
    bool RotateOnY = true;
    bool RotateOnZ = true;
};

// Marks a canvas for the banner offset; it has no behaviour of its own.
class BannerCanvasOffset : public engine::Component
{
    ENGINE_TYPE(BannerCanvasOffset, engine::Component)
};
