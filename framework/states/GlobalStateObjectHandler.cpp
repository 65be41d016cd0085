/*
 * Switches scene objects as the game state changes. Initialize subscribes to the state handler's
 * names, and GameStateChanged first turns off what the last matched row had turned on, then
 * applies the first row for the new state. _lastData carries that row's index from one change to
 * the next.
 */
#include "framework/states/GlobalStateObjectHandler.h"

#include "framework/states/GameStateHandler.h"
#include "framework/ui/MainPanelBase.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(GlobalStateObjectHandler, "Tavrin.Gameplay.Controllers.GlobalStateObjectHandler")

void GlobalStateObjectHandler::ObjectStateData::BindFields(engine::FieldReader& r)
{
    r.Field("State", State);
    r.Field("ObjectToActivate", ObjectToActivate);
    r.Field("ObjectToDeactivate", ObjectToDeactivate);
}

void GlobalStateObjectHandler::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_objectStateData", _objectStateData);
}

void GlobalStateObjectHandler::Initialize(EntitySystem* entitySystem)
{
    auto* handler = entitySystem->GetEntityComponent<Tavrin::GameStates::GameStateHandler>(true);
    _stateChanged =
        handler->OnGameStateChanged.Subscribe([this](const std::string& s) { GameStateChanged(s); });
}

void GlobalStateObjectHandler::GameStateChanged(const std::string& name)
{
    // Only the activated objects are reverted; those a row deactivated stay off until some row
    // activates them. The range check matters because StateTable() lets callers shrink the table
    // after the index was stored.
    if (_lastData >= 0 && size_t(_lastData) < _objectStateData.size())
        SetActiveObjects(false, _objectStateData[size_t(_lastData)].ObjectToActivate);
    for (size_t i = 0; i < _objectStateData.size(); ++i)
        if (_objectStateData[i].State == name)
        {
            // Activation comes first, so an object in both lists ends up off. One that the old and
            // the new row both activate is switched off above and back on here.
            SetActiveObjects(true, _objectStateData[i].ObjectToActivate);
            SetActiveObjects(false, _objectStateData[i].ObjectToDeactivate);
            // A state without a row never gets here, so the index stays and the next change turns
            // the same objects off again.
            _lastData = int(i);
            return;
        }
}

void GlobalStateObjectHandler::SetActiveObjects(bool active,
                                                const std::vector<engine::Ref<engine::GameObject>>& objects)
{
    for (const auto& ref : objects)
    {
        engine::GameObject* object = ref.Get();
        if (!object) continue; // destroyed with its scene part; nothing to switch
        if (auto* mainPanel = object->GetComponent<Tavrin::UI::MainPanelBase>())
            mainPanel->openmenu = active;
        else
            object->SetActive(active);
    }
}
} // namespace Tavrin::Gameplay::Controllers
