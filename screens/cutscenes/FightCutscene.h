#pragma once
// The fight at the contested globkin: the two sides' figures face each other and fall until the loser's
// side is wiped out and the winner has lost roughly what the battle cost it.
//
// Arguments, in order: the attacker's (army key, count) pairs, the defender's pairs, whether the attacker
// won, the attacker's and the defender's globkin figures (engine::GameObject*), the duration in seconds.
#include "framework/cutscenes/Cutscene.h"
#include "screens/cutscenes/FightVisual.h"

namespace Tavrin::Gameplay::Cutscenes
{
class FightCutscene : public Cutscene
{
    ENGINE_TYPE(FightCutscene, Cutscene)
public:
    static constexpr float DEFENDER_LOSS_SHARE = 0.45f;
    static constexpr const char* EMOTION = "Emotion";
    static constexpr const char* EMOTE = "Emote";

    void BindFields(engine::FieldReader& r) override;
    float Time() const override { return _time; }
    float TargetZoom() const override { return _targetZoom; }
    glm::vec3 InitializeCutscene(const CutsceneArgs& args) override;
    void StartCutscene() override;
    void StopCutscene() override;
    void UpdateCutscene(float delta, CameraSystem::CustomCameraOffset& customCameraOffset) override;
    CutsceneObjects GetObjects() override { return {static_cast<Cutscene*>(this)}; }

    // Index 0 is the winner's side.
    const std::vector<engine::Ref<FightVisual>>& Fights() const { return _fights; }

    int _attackEmote = 0;
    int _defendStrengthEmote = 0;
    int _defendWeakEmote = 0;
    float _targetZoom = 0.1f;
    engine::Ref<FightVisual> _fightVisual;
    CutsceneCameraOffset _zoomOffset;

private:
    FightVisual* MakeSide(engine::GameObject& defenderGlobkin, float yaw, const ArmyCounts& armies);
    void AnimationEnd();

    std::vector<engine::Ref<FightVisual>> _fights;
    engine::Ref<engine::GameObject> _attackerGlobkin;
    engine::Ref<engine::GameObject> _defenderGlobkin;
    float _time = 0;
    int _animationsComplete = 0;
    float _currentTime = 0;
};
} // namespace Tavrin::Gameplay::Cutscenes
