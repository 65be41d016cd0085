/*
 * Converts between world space, the 0..1 viewport and top-left pixels, using matrices built afresh
 * on each call from the object's transform and the lens fields, so no matrix needs invalidating.
 * WorldToScreenPoint goes through WorldToViewportPoint, and ScreenPointToRay through
 * ScreenToWorldPoint, which undoes the projection by hand. Enabling a camera enters it in the
 * RenderSystem list that Main searches, and disabling it takes it out.
 */
#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render
{
ENGINE_REGISTER(Camera, "engine.Camera")

void Camera::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("depth", Depth);
    r.Field("cullingMask", CullingMask);
    // The enum passes through an int that starts at the current value, so Clear is unchanged if
    // the reader leaves the int alone.
    int clear = int(Clear);
    r.Field("clearFlags", clear);
    Clear = ClearFlags(clear);
    r.Field("backgroundColor", BackgroundColor);
    r.Field("orthographic", Orthographic);
    r.Field("fieldOfView", FieldOfView);
    r.Field("orthographicSize", OrthographicSize);
    r.Field("nearClipPlane", NearClipPlane);
    r.Field("farClipPlane", FarClipPlane);
}

void Camera::OnEnable()
{
    GetEngine().System<RenderSystem>().Add(this);
}
void Camera::OnDisable()
{
    GetEngine().System<RenderSystem>().Remove(this);
}

Camera* Camera::Main()
{
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    const auto& cams = e->System<RenderSystem>().Cameras();
    for (Camera* c : cams)
        if (c->Owner().Tag() == "MainCamera") return c;
    return cams.empty() ? nullptr : cams.front();
}

int Camera::PixelWidth() const
{
    return TargetTexture ? TargetTexture->Width() : GetEngine().Screen().Width;
}
int Camera::PixelHeight() const
{
    return TargetTexture ? TargetTexture->Height() : GetEngine().Screen().Height;
}

float Camera::Aspect() const
{
    const int h = PixelHeight();
    // A target with no height gives 1 instead of a division by zero.
    return h > 0 ? float(PixelWidth()) / float(h) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const
{
    // Turn half a circle about y so the camera's +z forward becomes the -z the projection looks along.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), Transform().Position()) * glm::mat4_cast(Transform().Rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const
{
    const float aspect = Aspect();
    if (Orthographic)
        return glm::ortho(-OrthographicSize * aspect, OrthographicSize * aspect, -OrthographicSize,
                          OrthographicSize, NearClipPlane, FarClipPlane);
    return glm::perspective(glm::radians(FieldOfView), aspect, NearClipPlane, FarClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective a point level with the camera has w near 0; the floor keeps the division
    // finite.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * float(PixelWidth()), (1.0f - v.y) * float(PixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    // Maps pixels to -1..1 and flips y: on 1920x1080, pixel (1440, 270) gives (0.5, 0.5). A size
    // of zero divides by 1.
    const float ndcX = screen.x / float(std::max(1, PixelWidth())) * 2.0f - 1.0f;
    const float ndcY = 1.0f - screen.y / float(std::max(1, PixelHeight())) * 2.0f;
    const float aspect = Aspect();
    glm::vec3 view;
    if (Orthographic)
        view = {ndcX * OrthographicSize * aspect, ndcY * OrthographicSize, -screen.z};
    else
    {
        // Half the view height grows with distance: at 60 degrees t is about 0.577, so 10 units
        // away the top edge is 5.77 up.
        const float t = std::tan(glm::radians(FieldOfView) * 0.5f);
        view = {ndcX * t * aspect * screen.z, ndcY * t * screen.z, -screen.z};
    }
    return glm::vec3(glm::inverse(ViewMatrix()) * glm::vec4(view, 1.0f));
}

physics::Ray Camera::ScreenPointToRay(const glm::vec2& screen) const
{
    // Two depths one unit apart give a direction even when the near plane is 0. In perspective b -
    // a is longer than 1 away from the screen centre.
    const glm::vec3 a = ScreenToWorldPoint({screen, NearClipPlane});
    const glm::vec3 b = ScreenToWorldPoint({screen, NearClipPlane + 1.0f});
    return physics::Ray(a, b - a);
}
} // namespace engine::render
