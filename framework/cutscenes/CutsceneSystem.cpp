/*
 * Drives clones of cutscene templates from start to stop. StartCutscene clones and initialises,
 * then begins the action at once or, when the camera is locked and can fly, on arrival. Time
 * running out, the clone's own end event and an outside call all lead to StopCurrentCutscene. The
 * list _cutscenes is the shared state: a clone counts as running while its entry is there. Init
 * comes first, since it looks up the camera components, and either of those may be absent.
 */
#include "framework/cutscenes/CutsceneSystem.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraController.h"
#include "framework/camera/CameraMovementComponent.h"

#include <algorithm>

// The state graph names this source by its short name.
ENGINE_REGISTER(Tavrin::Gameplay::Cutscenes::CutsceneSystem, "CutsceneSystem")

namespace Tavrin::Gameplay::Cutscenes
{
using CameraSystem::CameraParameterType;

void CutsceneSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_cutsceneParent", _cutsceneParent);
}

void CutsceneSystem::Init(CameraSystem::CameraController* cameraSystem)
{
    _cutscenes.clear();
    _customCameraOffset.Reset();
    _cameraController = cameraSystem;
    // Nulled before the lookups, so a component that is not found cannot leave a pointer from an
    // earlier camera.
    _cameraMovement = nullptr;
    _cameraAnimation = nullptr;
    cameraSystem->TryGetEntityComponent(_cameraMovement);
    cameraSystem->TryGetEntityComponent(_cameraAnimation);
}

CutsceneSystem::Running_* CutsceneSystem::Find(const Cutscene* cutscene) const
{
    // The argument is only compared with Raw, not dereferenced. The entry returned keeps its
    // address while others are added or removed, because the vector holds pointers to the entries.
    if (!cutscene) return nullptr;
    for (auto& entry : _cutscenes)
        if (entry->Raw == cutscene) return entry.get();
    return nullptr;
}

std::vector<Cutscene*> CutsceneSystem::Running() const
{
    std::vector<Cutscene*> out;
    for (auto& entry : _cutscenes)
        out.push_back(entry->Raw);
    return out;
}

void CutsceneSystem::Transition(const std::string& key)
{
    _onTransition.Raise(key, static_cast<const ::Tavrin::GameStates::StateData*>(nullptr));
}

std::optional<CutsceneObjects> CutsceneSystem::StartCutscene(Cutscene* cutscene, CutsceneType cutsceneType,
                                                             FinishCallback callback,
                                                             const CutsceneArgs& args)
{
    if (!cutscene)
    {
        Transition(EMPTY);
        return std::nullopt;
    }
    engine::Engine& engine = cutscene->GetEngine();
    engine::GameObject* object = engine.Clone(
        cutscene->Owner(),
        cutscene->Owner().Transform().Parent() ? &cutscene->Owner().Transform().Parent()->Object() : nullptr);
    object->SetActive(true);
    Cutscene* clone = object->GetComponent<Cutscene>();
    if (!clone)
    {
        // The clone is already in the scene, so it is destroyed before the throw; otherwise it
        // would stay behind with no entry to stop it.
        engine.Destroy(object);
        throw std::logic_error("Cutscene template " + cutscene->Owner().Name() + " lost its cutscene");
    }
    auto entry = std::make_unique<Running_>();
    entry->Clone = clone;
    entry->Raw = clone;
    entry->Type = cutsceneType;
    entry->Callback = std::move(callback);
    entry->EndConnection = clone->OnCutsceneEnd().Subscribe([this](Cutscene* c) { StopCurrentCutscene(c); });
    Running_& running = *entry;
    _cutscenes.push_back(std::move(entry));

    const glm::vec3 point = clone->InitializeCutscene(args);
    clone->Mode = cutsceneType;
    // Read after InitializeCutscene, so a length that depends on the arguments is already known.
    // UpdateTime counts it down.
    clone->CurrentTime = clone->Time();
    const glm::vec3 local =
        _cutsceneParent ? _cutsceneParent->Transform().InverseTransformPoint(point) : point;

    // Until this is cleared, a stop request only sets EndPending, which keeps the entry in the
    // list and the reference to it valid through GetObjects below.
    running.Starting = true;
    if (cutsceneType == CutsceneType::CAMERA_LOCK)
    {
        if (_cameraAnimation)
        {
            // The flight can land after the clone was stopped or destroyed. Find then returns null
            // and no action starts.
            engine::Ref<Cutscene> weak(clone);
            _cameraAnimation->ShowPoint(local, clone->TargetZoom(),
                                        [this, weak]
                                        {
                                            if (Running_* e = Find(weak.Get())) StartAction(*e);
                                        });
        }
        else
            StartAction(running);
        if (_cameraMovement) _cameraMovement->Parameters().SetCameraType(CameraParameterType::CUTSCENE);
    }
    else
        StartAction(running);
    // A template named "Duel" gives "Duel_start" when it locks the camera and
    // "Duel_start_animation" when it plays in place.
    Transition(cutscene->Name + "_start" + Suffix(cutsceneType));
    CutsceneObjects objects = clone->GetObjects();
    running.Starting = false;
    // An end reported inside its own start: the start key went first, now the stop.
    if (running.EndPending) StopCurrentCutscene(clone);
    return objects;
}

void CutsceneSystem::StartAction(Running_& entry)
{
    // Both the landing callback and Update can get here for one clone; the flag, set before the
    // call, lets the action begin once.
    if (entry.ActionStarted || !entry.Clone) return;
    entry.ActionStarted = true;
    entry.Raw->StartCutscene();
}

void CutsceneSystem::Update(float delta, CameraSystem::CameraController* /*cameraSystem*/)
{
    // A flight cut short (a tap, a zoom button, another flight) still lets the action begin.
    for (auto& entry : _cutscenes)
        if (!entry->ActionStarted && entry->Type == CutsceneType::CAMERA_LOCK &&
            (!_cameraAnimation || !_cameraAnimation->Flying()))
            StartAction(*entry);
    for (size_t i = 0; i < _cutscenes.size(); ++i)
    {
        Running_& entry = *_cutscenes[i];
        Cutscene* clone = entry.Clone.Get();
        if (!clone)
        {
            // Destroyed from outside: forget it without its callback.
            _cutscenes.erase(_cutscenes.begin() + std::ptrdiff_t(i));
            // At i = 0 this wraps around the unsigned range, and the loop's ++i brings it back to
            // 0, the entry that moved into the gap.
            --i;
            continue;
        }
        if (_cameraMovement) _cameraMovement->SetCustomOffsets(_customCameraOffset);
        clone->UpdateCutscene(delta, _customCameraOffset);
        if (!clone->UpdateTime(delta))
        {
            // Has no effect if the clone already ended itself inside UpdateCutscene, as it has
            // then left the list.
            StopCurrentCutscene(clone);
            // The stop erases an entry and runs callbacks that may change the list further, so the
            // walk ends here. Clones later in the list wait for the next Update.
            return;
        }
    }
}

void CutsceneSystem::StopCurrentCutscene(Cutscene* cutscene)
{
    Running_* found = Find(cutscene);
    if (!found || !found->Clone) return;
    if (found->Starting)
    {
        found->EndPending = true;
        return;
    }
    // Out of the list first: whatever the callback or the cutscene does, this clone is stopped.
    auto it = std::find_if(_cutscenes.begin(), _cutscenes.end(), [&](auto& e) { return e.get() == found; });
    // Ownership moves to this local, so the callback and type remain usable to the end of the
    // method after the entry is erased.
    std::unique_ptr<Running_> entry = std::move(*it);
    _cutscenes.erase(it);
    entry->EndConnection.Disconnect();

    // The objects are collected before StopCutscene, which destroys what the cutscene made.
    if (entry->Callback) entry->Callback(cutscene->GetObjects());
    Transition(cutscene->Name + "_stop" + Suffix(entry->Type));
    cutscene->StopCutscene();
    if (engine::GameObject* object = cutscene->OwnerPtr()) cutscene->GetEngine().Destroy(object);
    if (_cameraMovement) _cameraMovement->ResetCustomOffsets();
    _customCameraOffset.Reset();
    if (entry->Type == CutsceneType::CAMERA_LOCK && _cameraMovement)
        _cameraMovement->Parameters().SetCameraType(CameraParameterType::CLASSIC);
    OnCutsceneEnd.Raise();
}
} // namespace Tavrin::Gameplay::Cutscenes
