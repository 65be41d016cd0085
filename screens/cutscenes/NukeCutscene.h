#pragma once
// The strike: an explosion placed on the struck region's globkin, revealed after a delay while the
// camera swings and zooms along designer curves. Ends by its time only.
//
// Argument: the globkin's transform (engine::Transform*), required.
#include "framework/cutscenes/Cutscene.h"

namespace Tavrin::Gameplay::Cutscenes
{
class NukeCutscene : public Cutscene
{
    ENGINE_TYPE(NukeCutscene, Cutscene)
public:
    // How far above the globkin the explosion stands, along its up axis.
    static constexpr float EFFECT_LIFT = 0.2f;

    void BindFields(engine::FieldReader& r) override;
    float Time() const override { return _time; }
    float TargetZoom() const override { return _targetZoom; }
    glm::vec3 InitializeCutscene(const CutsceneArgs& args) override;
    void StartCutscene() override {}
    void StopCutscene() override;
    void UpdateCutscene(float delta, CameraSystem::CustomCameraOffset& customCameraOffset) override;
    CutsceneObjects GetObjects() override { return {}; }

    engine::GameObject* Effect() const { return _nuke.Get(); }

    engine::Ref<engine::GameObject> _nukeEffect;
    float _startDelay = 2;
    float _time = 4;
    float _targetZoom = 0.2f;
    CutsceneCameraOffset _pivotOffsetRotation;
    CutsceneCameraOffset _zoomOffset;

private:
    engine::Ref<engine::GameObject> _nuke;
    float _currentTime = 0;
};
} // namespace Tavrin::Gameplay::Cutscenes
