#include "framework/camera/CameraController.h"

#include "engine/Engine.h"
#include "framework/SystemHandler.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraController,
                "Tavrin.Gameplay.CameraSystem.CameraController")
ENGINE_REGISTER(CanvasAdapterPoint, "CanvasAdapterPoint")

namespace Tavrin::Gameplay::CameraSystem
{
namespace
{
glm::vec2 HalfExtentsAt(const CameraLens& lens, float depth)
{
    const auto& screen = engine::Engine::Current().Screen();
    const float aspect = float(screen.Width) / float(std::max(1, screen.Height));
    const float halfHeight =
        lens.Orthographic ? lens.OrthographicSize : depth * std::tan(glm::radians(lens.FieldOfView) * 0.5f);
    return {halfHeight * aspect, halfHeight};
}
} // namespace

glm::vec3 CameraLens::ScreenToWorldPoint(const glm::vec3& screen) const
{
    const auto& s = engine::Engine::Current().Screen();
    const glm::vec2 ndc(2.f * screen.x / float(s.Width) - 1.f, 1.f - 2.f * screen.y / float(s.Height));
    const glm::vec2 half = HalfExtentsAt(*this, screen.z);
    const engine::Transform& t = Transform();
    return t.Position() + t.Rotation() * glm::vec3(-ndc.x * half.x, ndc.y * half.y, screen.z);
}

glm::vec3 CameraLens::WorldToScreenPoint(const glm::vec3& world) const
{
    const auto& s = engine::Engine::Current().Screen();
    const engine::Transform& t = Transform();
    const glm::vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    const glm::vec2 half = HalfExtentsAt(*this, local.z);
    const glm::vec2 ndc(-local.x / half.x, local.y / half.y);
    return {(ndc.x + 1.f) * 0.5f * float(s.Width), (1.f - ndc.y) * 0.5f * float(s.Height), local.z};
}

void CameraController::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_camera", _camera.Object);
    r.Field("Orthographic", _camera.Orthographic);
    r.Field("FieldOfView", _camera.FieldOfView);
    r.Field("OrthographicSize", _camera.OrthographicSize);
}

void CameraController::Initialize(SystemHandler* systemHandler)
{
    _systemHandler = systemHandler;
    RegisterComponents();
    for (auto& c : _componentsList)
    {
        if (auto* init = dynamic_cast<ICameraComponentInit*>(c.get())) init->Init(this);
        if (auto* update = dynamic_cast<ICameraComponentUpdate*>(c.get()))
            if (std::find(_updateComponents.begin(), _updateComponents.end(), update) ==
                _updateComponents.end())
                _updateComponents.push_back(update);
    }
}

void CameraController::FixedUpdate()
{
    Step(engine::Time::FixedDeltaTime());
}

void CameraController::Step(float delta)
{
    for (ICameraComponentUpdate* component : _updateComponents)
        component->Update(delta, this);
}

void CameraController::ResetCamera()
{
    StopAllRoutines();
    StartRoutine(ResetRoutine());
}

engine::Routine CameraController::ResetRoutine()
{
    engine::Ref<engine::GameObject> camera = _camera.Object;
    if (camera) camera->SetActive(false);
    co_await engine::NextFrame{};
    if (camera) camera->SetActive(true);
}
} // namespace Tavrin::Gameplay::CameraSystem

engine::Ref<CanvasAdapterPoint> CanvasAdapterPoint::_instance;

CanvasAdapterPoint* CanvasAdapterPoint::Instance()
{
    if (!_instance) _instance = engine::Engine::Current().FindFirstObjectOfType<CanvasAdapterPoint>();
    return _instance.Get();
}

glm::vec2 CanvasAdapterPoint::ScreenPosition() const
{
    const glm::vec3 p = Transform().Position();
    return {p.x, p.y};
}

float CanvasAdapterPoint::GetDeltaAngle(const Tavrin::Gameplay::CameraSystem::CameraLens& camera,
                                        const engine::Transform& target,
                                        const engine::Transform& startPoint) const
{
    const glm::vec2 screen = ScreenPosition();
    const float depth = glm::distance(target.Position(), startPoint.Position()) - target.LossyScale().x;
    const glm::vec3 w = camera.ScreenToWorldPoint({screen.x, screen.y, depth});
    const glm::vec3 a = target.Position() - startPoint.Position();
    const glm::vec3 b = target.Position() - w;
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths < 1e-15f) return 0;
    const float cosine = std::clamp(glm::dot(a, b) / lengths, -1.f, 1.f);
    return -glm::degrees(std::acos(cosine));
}
