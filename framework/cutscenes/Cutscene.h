#pragma once
// One planet cutscene: a template object the runner clones, sets up from the caller's arguments, starts,
// steps on the fixed step and stops. Concrete cutscenes (the fight, the inspection, the nuke) derive.
#include "engine/AnimationCurve.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/camera/CameraComponents.h"

#include <any>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Cutscenes
{
enum class CutsceneType
{
    // The camera flies to the cutscene and keeps its cutscene curves until the stop.
    CAMERA_LOCK = 0,
    // Plays in place; the camera is left alone.
    ANIMATION = 1,
};

using CutsceneArgs = std::vector<std::any>;
using CutsceneObjects = std::vector<std::any>;

// A vector scaled by a curve over the cutscene's elapsed fraction.
class CutsceneCameraOffset
{
public:
    void BindFields(engine::FieldReader& r)
    {
        r.Field("Curve", Curve);
        r.Field("Vectors", Vectors);
    }
    glm::vec3 Evaluate(float time) const { return Vectors * Curve.Evaluate(time); }

    engine::AnimationCurve Curve;
    glm::vec3 Vectors{0.f};
};

class Cutscene : public engine::Component
{
    ENGINE_TYPE(Cutscene, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;

    virtual float Time() const = 0;
    virtual float TargetZoom() const = 0;
    // Returns the world point the camera flies to.
    virtual glm::vec3 InitializeCutscene(const CutsceneArgs& args) = 0;
    virtual void StartCutscene() = 0;
    // Ends the action and destroys what the cutscene made.
    virtual void StopCutscene() = 0;
    virtual void UpdateCutscene(float delta, CameraSystem::CustomCameraOffset& customCameraOffset) = 0;
    // Raised by a cutscene that finishes before its time.
    engine::Event<Cutscene*>& OnCutsceneEnd() { return _onCutsceneEnd; }
    // What the finish callback receives.
    virtual CutsceneObjects GetObjects() = 0;

    // Seconds left; true while some remain.
    bool UpdateTime(float delta)
    {
        CurrentTime -= delta;
        return CurrentTime > 0;
    }

    std::string Name;
    float CurrentTime = 0;
    // The mode the runner started it in (Type() is the reflection record).
    CutsceneType Mode = CutsceneType::CAMERA_LOCK;
    // Designer hooks run at the cutscene's start and stop (sounds, effects).
    engine::Event<> StartEvent;
    engine::Event<> EndEvent;

private:
    engine::Event<Cutscene*> _onCutsceneEnd;
};
} // namespace Tavrin::Gameplay::Cutscenes
