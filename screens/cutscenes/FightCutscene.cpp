/*
 * Stages a battle with two cloned groups of figures set up at the defender's globkin.
 * InitializeCutscene unpacks the arguments, builds both sides through MakeSide, hands them their
 * losses and moves the globkins to their places. StartCutscene then animates both sides, and their
 * callbacks meet in AnimationEnd, which raises the end event at the second report. StopCutscene
 * destroys the sides, both globkins and the cutscene's own object, so globkins passed in do not
 * outlive the cutscene.
 */
#include "screens/cutscenes/FightCutscene.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/Animator.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Cutscenes
{
ENGINE_REGISTER(FightCutscene, "Tavrin.Gameplay.Cutscenes.FightCutscene")

namespace
{
constexpr const char* UPGRADE_INDICATOR = "UpgradeIndicator";
constexpr float SIDE_HEIGHT = 0.6f;
constexpr float SIDE_YAW = 90.f;

// The cast needs the exact stored type and throws std::bad_any_cast otherwise: a double in the
// duration's slot is not converted to float.
template <class T> T Arg(const CutsceneArgs& args, size_t index)
{
    if (index >= args.size()) throw std::invalid_argument("The fight cutscene needs six arguments");
    return std::any_cast<T>(args[index]);
}
} // namespace

void FightCutscene::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_attackEmote", _attackEmote);
    r.Field("_defendStrengthEmote", _defendStrengthEmote);
    r.Field("_defendWeakEmote", _defendWeakEmote);
    r.Field("_targetZoom", _targetZoom);
    r.Field("_fightVisual", _fightVisual);
    r.Field("_zoomOffset", _zoomOffset);
}

// Clones the template under the defender's globkin so that height and yaw are set relative to it,
// then hands the clone to the cutscene's own parent. It has to leave the globkin before
// InitializeCutscene moves that to its place, or the side would move along with it.
FightVisual* FightCutscene::MakeSide(engine::GameObject& defenderGlobkin, float yaw, const ArmyCounts& armies)
{
    if (!_fightVisual)
        throw std::logic_error("The fight cutscene " + Owner().Name() + " has no side template");
    engine::GameObject* side = GetEngine().Clone(_fightVisual->Owner(), &defenderGlobkin);
    side->SetActive(true);
    side->Transform().SetLocalPosition(glm::vec3(0, SIDE_HEIGHT, 0));
    side->Transform().SetLocalEulerAngles(glm::vec3(0, yaw, 0));
    auto* visual = side->GetComponent<FightVisual>();
    for (auto& [key, count] : armies)
        visual->SetActiveArmy(key, count);
    side->Transform().SetParent(Owner().Transform().Parent(), true);
    return visual;
}

glm::vec3 FightCutscene::InitializeCutscene(const CutsceneArgs& args)
{
    const auto attackerArmies = Arg<ArmyCounts>(args, 0);
    const auto defenderArmies = Arg<ArmyCounts>(args, 1);
    const bool attackerWon = Arg<bool>(args, 2);
    _time = Arg<float>(args, 5);
    _fights.clear();
    _attackerGlobkin = Arg<engine::GameObject*>(args, 3);
    _defenderGlobkin = Arg<engine::GameObject*>(args, 4);
    if (!_attackerGlobkin || !_defenderGlobkin)
        throw std::invalid_argument("The fight cutscene needs both globkins");
    // Read before the globkin is moved to its place below, so the returned point lies above the
    // spot where it first stood.
    const glm::vec3 defenderPosition = _defenderGlobkin->Transform().Position();
    // Above the fight is along the globkin's own up, the globe's normal there: the world's up would
    // aim the camera towards the pole.
    const glm::vec3 above = _defenderGlobkin->Transform().Up();

    FightVisual* attackerSide = MakeSide(*_defenderGlobkin, -SIDE_YAW, attackerArmies);
    _fights.emplace_back(attackerSide);
    FightVisual* defenderSide = MakeSide(*_defenderGlobkin, SIDE_YAW, defenderArmies);
    // The winner goes to index 0, which StartCutscene passes on as the win flag: if the attacker
    // lost, the order is defender, attacker.
    if (attackerWon)
        _fights.emplace_back(defenderSide);
    else
        _fights.insert(_fights.begin(), engine::Ref<FightVisual>(defenderSide));

    // A winning attacker loses what the defender had; a winning defender 45 per cent of the attacker.
    attackerSide->SetArmyData(defenderArmies);
    // The cast to int cuts off the fraction: of 10 units 4 are lost, of 2 units none.
    ArmyCounts defenderLosses;
    for (auto& [key, count] : attackerArmies)
        defenderLosses.emplace_back(key, int(float(count) * DEFENDER_LOSS_SHARE));
    defenderSide->SetArmyData(defenderLosses);

    if (auto* place = defenderSide->GlobkinPlace())
        _defenderGlobkin->Transform().SetPosition(place->Transform().Position());
    if (auto* place = attackerSide->GlobkinPlace())
        _attackerGlobkin->Transform().SetPosition(place->Transform().Position());

    auto* attackerAnimator = _attackerGlobkin->GetComponentInChildren<engine::render::Animator>(true);
    auto* defenderAnimator = _defenderGlobkin->GetComponentInChildren<engine::render::Animator>(true);
    // Unless both animators are found, neither globkin plays an emote. The integer is set before
    // the trigger so that the emotion is already chosen when the emote fires.
    if (attackerAnimator && defenderAnimator)
    {
        if (attackerWon)
            attackerAnimator->SetInteger(EMOTION, _defendStrengthEmote);
        else
        {
            attackerAnimator->SetInteger(EMOTION, _defendWeakEmote);
            defenderAnimator->SetInteger(EMOTION, _defendStrengthEmote);
        }
        attackerAnimator->SetTrigger(EMOTE);
        defenderAnimator->SetTrigger(EMOTE);
    }
    for (engine::GameObject* globkin : {_attackerGlobkin.Get(), _defenderGlobkin.Get()})
        if (engine::Transform* indicator = globkin->Transform().Find(UPGRADE_INDICATOR))
            indicator->Object().SetActive(false);
    return defenderPosition + above;
}

void FightCutscene::StartCutscene()
{
    StartEvent.Raise();
    // Reset before the sides are animated, because a side without units calls AnimationEnd from
    // inside Animate.
    _animationsComplete = 0;
    // Copies: a side may report its end at once, and that can stop this cutscene.
    const auto sides = _fights;
    for (auto& side : sides)
        if (side) side->Owner().SetActive(true);
    for (size_t i = 0; i < sides.size(); ++i)
        if (FightVisual* side = sides[i].Get()) side->Animate(_time, i == 0, [this] { AnimationEnd(); });
}

void FightCutscene::AnimationEnd()
{
    if (++_animationsComplete == int(_fights.size())) OnCutsceneEnd().Raise(this);
}

void FightCutscene::UpdateCutscene(float delta, CameraSystem::CustomCameraOffset& customCameraOffset)
{
    if (Mode != CutsceneType::CAMERA_LOCK) return;
    _currentTime += delta;
    // The curve is read at the elapsed share of the duration: 3 of 6 seconds gives 0.5. A duration
    // of zero reads it at 1 instead of dividing by zero.
    customCameraOffset.ZoomOffset = _zoomOffset.Evaluate(_time > 0 ? _currentTime / _time : 1.f).x;
}

void FightCutscene::StopCutscene()
{
    EndEvent.Raise();
    engine::Engine& engine = GetEngine();
    for (auto& side : _fights)
        if (side) engine.Destroy(&side->Owner());
    if (_attackerGlobkin) engine.Destroy(_attackerGlobkin.Get());
    if (_defenderGlobkin) engine.Destroy(_defenderGlobkin.Get());
    engine.Destroy(&Owner());
}
} // namespace Tavrin::Gameplay::Cutscenes
