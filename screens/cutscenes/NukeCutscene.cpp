#include "screens/cutscenes/NukeCutscene.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Cutscenes
{
ENGINE_REGISTER(NukeCutscene, "Tavrin.Gameplay.Cutscenes.NukeCutscene")

void NukeCutscene::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_nukeEffect", _nukeEffect);
    r.Field("_startDelay", _startDelay);
    r.Field("_time", _time);
    r.Field("_targetZoom", _targetZoom);
    r.Field("_pivotOffsetRotation", _pivotOffsetRotation);
    r.Field("_zoomOffset", _zoomOffset);
}

glm::vec3 NukeCutscene::InitializeCutscene(const CutsceneArgs& args)
{
    engine::Transform* target = nullptr;
    if (!args.empty())
        if (auto* t = std::any_cast<engine::Transform*>(&args.front())) target = *t;
    if (!target) throw std::invalid_argument("The nuke cutscene needs the struck globkin");
    if (!_nukeEffect)
        throw std::logic_error("The nuke cutscene " + Owner().Name() + " has no effect template");
    _currentTime = 0;
    engine::GameObject* effect = GetEngine().Clone(*_nukeEffect);
    effect->SetActive(false);
    effect->Transform().SetPosition(target->Position() + EFFECT_LIFT * target->Up());
    effect->Transform().SetRotation(target->Rotation());
    _nuke = effect;
    // One unit above the explosion along the globe's outward direction there: the world's up would point
    // away from the surface only near the north pole of our globe.
    return effect->Transform().Position() + target->Up();
}

void NukeCutscene::UpdateCutscene(float delta, CameraSystem::CustomCameraOffset& customCameraOffset)
{
    _currentTime += delta;
    const float f = _time > 0 ? _currentTime / _time : 1.f;
    customCameraOffset.PivotRotationOffset = _pivotOffsetRotation.Evaluate(f);
    customCameraOffset.ZoomOffset = _zoomOffset.Evaluate(f).x;
    if (_currentTime >= _startDelay)
        if (engine::GameObject* effect = _nuke.Get()) effect->SetActive(true);
}

void NukeCutscene::StopCutscene()
{
    // A shown effect removes itself when its one shot ends; one never shown would stay forever.
    if (engine::GameObject* effect = _nuke.Get(); effect && !effect->ActiveSelf())
        GetEngine().Destroy(effect);
    GetEngine().Destroy(&Owner());
}
} // namespace Tavrin::Gameplay::Cutscenes
