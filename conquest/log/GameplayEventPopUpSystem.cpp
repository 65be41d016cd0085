/*
 * Puts short-lived labels on screen in answer to gameplay events. Initialize gathers the makers
 * and subscribes to the bus; each event goes to the makers with its code, and a maker that accepts
 * the arguments returns a label and a world pivot. The system stores the two as one entry and owns
 * them from then on. Update ages the entries, lets Place scale and move each label, and at the end
 * of its life destroys both objects. Makers read arguments by index and exact type, so a sender
 * that changes either gets no label and no error.
 */
#include "conquest/log/GameplayEventPopUpSystem.h"

#include "conquest/planes/Collectable.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/Camera.h"
#include "framework/camera/CameraController.h"
#include "framework/ui/GameplayLogPanelBase.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/UnitLoader.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <any>

namespace Tavrin::Gameplay::PopUps
{
ENGINE_REGISTER(ArmyUpgradePopUp, "Tavrin.Gameplay.PopUps.ArmyUpgradePopUp")
ENGINE_REGISTER(BuildingUpgradePopUp, "Tavrin.Gameplay.PopUps.BuildingUpgradePopUp")
ENGINE_REGISTER(CollectableInteractEvent, "Tavrin.Gameplay.PopUps.CollectableInteractEvent")
ENGINE_REGISTER(GameplayEventPopUpSystem, "Tavrin.Gameplay.PopUps.GameplayEventPopUpSystem")

namespace
{
// Over the region's small globkin, a little above the globe.
constexpr glm::vec3 UPGRADE_PIVOT{0, 0, -3};

// The pointer form of any_cast gives null on another type instead of throwing. The match is exact:
// a pointer stored as a derived class is not found as its interface.
template <class T> const T* Arg(const EventArgs& args, size_t index)
{
    return index < args.size() ? std::any_cast<T>(&args[index]) : nullptr;
}

Planet::PlanetSystem* PlanetOf(SystemHandler& systems)
{
    return systems.GetSystemOfType<Planet::PlanetSystem>();
}

// The upgraded unit's kind by its key in the balance list, and the region's globkin to stand over.
template <class List>
UI::EventPopUpPanelBase* UpgradeLabel(const List& kinds, UI::EventPopUpPanelBase& popUpTemplate,
                                      SystemHandler& systems, engine::GameObject*& pivot,
                                      const EventArgs& args)
{
    auto* const* unit = Arg<Countries::IUnit*>(args, 1);
    auto* const* region = Arg<Countries::IRegion*>(args, 2);
    // Two tests for each argument: the outer pointer is null when the argument is missing or of
    // another type, the inner one when the sender stored a null.
    if (!unit || !*unit || !region || !*region) return nullptr;
    const std::string& key = (*unit)->Key();
    auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k->Key() == key; });
    if (kind == kinds.end()) return nullptr;
    Planet::PlanetSystem* planet = PlanetOf(systems);
    Planet::GlobkinHandler* globkins = nullptr;
    if (!planet || !planet->TryGetEntityComponent(globkins)) return nullptr;
    // A region without a globkin has nothing to stand over and gets no label.
    SphereObject* globkin = globkins->GetRegionGlobkinTransform((*region)->Key());
    return globkin ? IGameplayEventPopUp::MakeLabel(popUpTemplate, "+" + (*kind)->GlyphSprite(),
                                                    globkin->Owner(), UPGRADE_PIVOT, pivot)
                   : nullptr;
}
} // namespace

UI::EventPopUpPanelBase* IGameplayEventPopUp::MakeLabel(UI::EventPopUpPanelBase& popUpTemplate,
                                                        const std::string& text,
                                                        engine::GameObject& pivotParent,
                                                        const glm::vec3& localPosition,
                                                        engine::GameObject*& pivot)
{
    engine::Engine& engine = engine::Engine::Current();
    // As a child of pivotParent the pivot moves with it, which is how a label keeps to a turning
    // globe. The label copy is not a child of the pivot; the two meet only in the entry kept by
    // EventTriggered, so the caller must keep both.
    pivot = engine.CreateObject("Pivot", &pivotParent);
    pivot->Transform().SetLocalPosition(localPosition);
    engine::GameObject* copy = engine.Clone(popUpTemplate.Owner());
    auto* label = copy->GetComponent<UI::EventPopUpPanelBase>();
    label->SetText(text);
    return label;
}

UI::EventPopUpPanelBase* ArmyUpgradePopUp::Create(UI::EventPopUpPanelBase& popUpTemplate,
                                                  SystemHandler& systems, engine::GameObject*& pivot,
                                                  const EventArgs& args)
{
    return UpgradeLabel(Utils::UnitLoader::ArmyData(), popUpTemplate, systems, pivot, args);
}

UI::EventPopUpPanelBase* BuildingUpgradePopUp::Create(UI::EventPopUpPanelBase& popUpTemplate,
                                                      SystemHandler& systems, engine::GameObject*& pivot,
                                                      const EventArgs& args)
{
    return UpgradeLabel(Utils::UnitLoader::BuildingData(), popUpTemplate, systems, pivot, args);
}

UI::EventPopUpPanelBase* CollectableInteractEvent::Create(UI::EventPopUpPanelBase& popUpTemplate,
                                                          SystemHandler& systems, engine::GameObject*& pivot,
                                                          const EventArgs& args)
{
    auto* const* collectable = Arg<Interactables::Collectable*>(args, 0);
    const glm::vec3* at = Arg<glm::vec3>(args, 2);
    // The position is local to the planet, so the planet's owner has to be the pivot's parent;
    // under another object the same numbers would mean another place.
    Planet::PlanetSystem* planet = PlanetOf(systems);
    if (!collectable || !*collectable || !at || !planet) return nullptr;
    // What was paid, not what the balance would pay now.
    std::string text;
    // One line for each resource: "5 A" and "2 B" give "+5 A", a line break, "+2 B" and a closing
    // line break.
    for (int i = 0; i < (*collectable)->ResourceCount(); ++i)
        text += "+" + (*collectable)->GetResourceString(i) + "\n";
    return MakeLabel(popUpTemplate, text, planet->Owner(), *at, pivot);
}

void GameplayEventPopUpSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_scaleCurve", _scaleCurve);
    r.Field("_eventPopUpPrefab", _eventPopUpPrefab);
    r.Field("_popUpsParent", _popUpsParent);
}

void GameplayEventPopUpSystem::Initialize(EntitySystem* entitySystem)
{
    _popUPLogics = entitySystem->GetEntitiesOfType<IGameplayEventPopUp>();
    _currentWorldPopUPs.clear();
    _systems = entitySystem->Systems();
    _camera = _systems ? _systems->GetSystemOfType<CameraSystem::CameraController>() : nullptr;
    GameplayEventBus* bus = nullptr;
    if (entitySystem->TryGetEntityComponent(bus, true))
        _triggered = bus->OnEventTriggered.Subscribe([this](const std::string& code, const EventArgs& args)
                                                     { EventTriggered(code, args); });
}

void GameplayEventPopUpSystem::EventTriggered(const std::string& code, const EventArgs& args)
{
    UI::EventPopUpPanelBase* popUpTemplate = _eventPopUpPrefab.Get();
    engine::GameObject* parent = _popUpsParent.Get();
    if (!popUpTemplate || !parent || !_systems) return;
    // The loop goes on after a match, so several makers may share a code and each adds its own
    // label.
    for (IGameplayEventPopUp* maker : _popUPLogics)
    {
        if (maker->EventCode() != code) continue;
        engine::GameObject* pivot = nullptr;
        UI::EventPopUpPanelBase* label = maker->Create(*popUpTemplate, *_systems, pivot, args);
        // The pivot is not looked at when the label is null, so a maker must finish its checks
        // before it creates one, as the makers above do.
        if (!label) continue;
        label->Transform().SetParent(&parent->Transform(), false);
        label->Owner().SetActive(true);
        // Start and remaining time begin equal, so the first Place sees age 0.
        _currentWorldPopUPs.push_back({label, pivot, maker->LifeTime(), maker->LifeTime()});
        // Over its pivot from the frame it appears in, not at the template's place.
        Place(_currentWorldPopUPs.back());
    }
}

void GameplayEventPopUpSystem::Place(PopUpData& popUp) const
{
    UI::EventPopUpPanelBase* label = popUp.Panel.Get();
    if (!label) return;
    // Age runs from 0 to 1: with a life of 0.5 and 0.4 left it is 1 - 0.8 = 0.2. A start time of
    // zero or less counts as fully aged, which avoids the division.
    const float life = popUp.StartLifeTime > 0 ? 1.f - popUp.CurrentLifeTime / popUp.StartLifeTime : 1.f;
    label->SetScale(_scaleCurve.Evaluate(life));
    engine::render::Camera* lens = _camera ? _camera->CameraOrNull() : nullptr;
    // Without a camera or pivot the label stays at its last place on screen but is still scaled,
    // and Update still ends it in time.
    if (engine::GameObject* pivot = popUp.Pivot.Get(); pivot && lens)
    {
        const glm::vec3 screen = lens->WorldToScreenPoint(pivot->Transform().Position());
        label->SetScreenPosition({screen.x, screen.y});
    }
}

void GameplayEventPopUpSystem::Update(float delta, EntitySystem* /*entitySystem*/)
{
    if (_currentWorldPopUPs.empty()) return;
    for (PopUpData& p : _currentWorldPopUPs)
    {
        p.CurrentLifeTime -= delta;
        Place(p);
    }
    engine::Engine& engine = engine::Engine::Current();
    // Removal waits until the loop above is done, since erasing inside it would invalidate its
    // iterator.
    std::erase_if(_currentWorldPopUPs,
                  [&](const PopUpData& p)
                  {
                      // Exactly zero still counts as alive, so the label goes in the first update
                      // that takes it below zero.
                      if (p.CurrentLifeTime >= 0) return false;
                      if (auto* label = p.Panel.Get()) engine.Destroy(&label->Owner());
                      // The label hangs under the screen parent and the pivot in the world, so
                      // destroying one does not remove the other.
                      if (auto* pivot = p.Pivot.Get()) engine.Destroy(pivot);
                      return true;
                  });
}
} // namespace Tavrin::Gameplay::PopUps
