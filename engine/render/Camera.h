#pragma once
// A camera on a scene object. It looks along its object's +z with the object's +y up (so the screen's
// right is the object's -x). Screen points are pixels from the top-left corner of what it renders to (its
// target, or the screen), y down as input positions are, with z the distance in front of the camera.
// Viewport points are 0..1 from the bottom-left.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/physics/Ray.h"

#include <memory>

namespace engine::render
{
class RenderTarget;

enum class ClearFlags
{
    SolidColor,
    Depth,
    Nothing,
};

class Camera : public Component
{
    ENGINE_TYPE(Camera, Component)
public:
    void BindFields(FieldReader& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The camera tagged "MainCamera" (or else the first enabled one); null when none.
    static Camera* Main();

    float Depth = 0; // order: lower renders first
    std::uint32_t CullingMask = 0xFFFFFFFFu;
    ClearFlags Clear = ClearFlags::SolidColor;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool Orthographic = false;
    float FieldOfView = 60;     // vertical, degrees
    float OrthographicSize = 5; // half the view height in world units
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    std::shared_ptr<RenderTarget> TargetTexture;

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // From the near plane through the screen point.
    physics::Ray ScreenPointToRay(const glm::vec2& screen) const;

    // After the backend rendered this camera (its target's pixels are up to date then).
    Event<Camera&> OnPostRender;
};
} // namespace engine::render
