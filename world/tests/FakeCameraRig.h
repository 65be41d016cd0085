#pragma once
// A camera rig stand-in for the globe views: a real camera looking at the globe from a fixed distance,
// a settable zoom and field of view, recorded focus calls and zoom-band notices raised by the test.
#include "engine/Object.h"
#include "engine/render/Camera.h"
#include "framework/ISystem.h"
#include "world/ViewContracts.h"

#include <vector>

namespace world_test
{
class FakeCameraRig : public engine::Component,
                      public ISystem,
                      public Tavrin::Gameplay::Planet::PlanetCameraRig
{
    ENGINE_TYPE_INLINE(FakeCameraRig, engine::Component, "WorldTest.FakeCameraRig")
public:
    void Initialize(SystemHandler*) override {}
    float FieldOfView() const override { return Fov; }
    float CurrentZoom() const override { return ZoomValue; }
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const override
    {
        auto* camera = GetComponent<engine::render::Camera>();
        return camera ? camera->WorldToScreenPoint(world) : world;
    }
    void ShowPoint(const glm::vec3& point, float zoom, std::function<void()>) override
    {
        Shown.push_back(point);
        ShownZooms.push_back(zoom);
    }
    void Zoom(float zoom, std::function<void()>) override { Zooms.push_back(zoom); }
    const std::string& CurrentStateName() const override { return State; }
    void Enter(const std::string& state)
    {
        State = state;
        OnStateChanged.Raise(state);
    }

    float Fov = 60;
    float ZoomValue = 0.5f;
    std::string State;
    std::vector<glm::vec3> Shown;
    std::vector<float> ShownZooms;
    std::vector<float> Zooms;
};
} // namespace world_test
