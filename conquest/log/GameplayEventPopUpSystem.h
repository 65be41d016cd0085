#pragma once
// Short-lived labels over the globe where something happened: "+" and the kind's icon over an upgraded
// region, the resources a collectable paid where it was picked up. Makers (components of this host)
// decide which codes make a label; the system follows each pivot on screen and scales it by its curve.
#include "engine/AnimationCurve.h"
#include "engine/Object.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"

#include <string>
#include <vector>

namespace Tavrin::UI
{
class EventPopUpPanelBase;
}

namespace Tavrin::Gameplay::CameraSystem
{
class CameraController;
}

namespace Tavrin::Gameplay::PopUps
{
class IGameplayEventPopUp : public virtual IEntityComponent
{
public:
    virtual std::string EventCode() const = 0;
    virtual float LifeTime() const = 0;
    // A new label from the template, or null; pivot is the world object it follows.
    virtual UI::EventPopUpPanelBase* Create(UI::EventPopUpPanelBase& popUpTemplate, SystemHandler& systems,
                                            engine::GameObject*& pivot, const EventArgs& args) = 0;

    // A copy of the template with the text, and a new "Pivot" object under the parent at a local point.
    static UI::EventPopUpPanelBase* MakeLabel(UI::EventPopUpPanelBase& popUpTemplate, const std::string& text,
                                              engine::GameObject& pivotParent, const glm::vec3& localPosition,
                                              engine::GameObject*& pivot);
};

// "army_upgrade" and "building_upgrade": (key, unit, region).
class ArmyUpgradePopUp : public IGameplayEventPopUp
{
    ENGINE_TYPE(ArmyUpgradePopUp, engine::Reflected)
public:
    std::string EventCode() const override { return "army_upgrade"; }
    float LifeTime() const override { return 0.5f; }
    UI::EventPopUpPanelBase* Create(UI::EventPopUpPanelBase& popUpTemplate, SystemHandler& systems,
                                    engine::GameObject*& pivot, const EventArgs& args) override;
};

class BuildingUpgradePopUp : public IGameplayEventPopUp
{
    ENGINE_TYPE(BuildingUpgradePopUp, engine::Reflected)
public:
    std::string EventCode() const override { return "building_upgrade"; }
    float LifeTime() const override { return 0.5f; }
    UI::EventPopUpPanelBase* Create(UI::EventPopUpPanelBase& popUpTemplate, SystemHandler& systems,
                                    engine::GameObject*& pivot, const EventArgs& args) override;
};

// "collectable_interact": (collectable, kind, position in the planet's space).
class CollectableInteractEvent : public IGameplayEventPopUp
{
    ENGINE_TYPE(CollectableInteractEvent, engine::Reflected)
public:
    std::string EventCode() const override { return "collectable_interact"; }
    float LifeTime() const override { return 1.f; }
    UI::EventPopUpPanelBase* Create(UI::EventPopUpPanelBase& popUpTemplate, SystemHandler& systems,
                                    engine::GameObject*& pivot, const EventArgs& args) override;
};

class GameplayEventPopUpSystem : public IEntityComponentInit, public IEntityComponentUpdate
{
    ENGINE_TYPE(GameplayEventPopUpSystem, engine::Reflected)
public:
    struct PopUpData
    {
        engine::Ref<UI::EventPopUpPanelBase> Panel;
        engine::Ref<engine::GameObject> Pivot;
        float StartLifeTime = 0;
        float CurrentLifeTime = 0;
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Update(float delta, EntitySystem* entitySystem) override;
    void EventTriggered(const std::string& code, const EventArgs& args);
    const std::vector<PopUpData>& CurrentPopUps() const { return _currentWorldPopUPs; }

private:
    // Scales the label by its age and puts it over its pivot.
    void Place(PopUpData& popUp) const;

    engine::AnimationCurve _scaleCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    engine::Ref<UI::EventPopUpPanelBase> _eventPopUpPrefab;
    engine::Ref<engine::GameObject> _popUpsParent;
    std::vector<IGameplayEventPopUp*> _popUPLogics;
    std::vector<PopUpData> _currentWorldPopUPs;
    SystemHandler* _systems = nullptr;
    CameraSystem::CameraController* _camera = nullptr;
    engine::ScopedConnection _triggered;
};
} // namespace Tavrin::Gameplay::PopUps
