#pragma once
// Shows and hides scene objects per game state, from a table set in the scene.
#include "engine/Object.h"
#include "framework/runtime/EntitySystem.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Controllers
{
class GlobalStateObjectHandler : public IEntityComponentInit
{
    ENGINE_TYPE(GlobalStateObjectHandler, engine::Reflected)
public:
    struct ObjectStateData
    {
        std::string State;
        std::vector<engine::Ref<engine::GameObject>> ObjectToActivate;
        std::vector<engine::Ref<engine::GameObject>> ObjectToDeactivate;
        void BindFields(engine::FieldReader& r);
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void GameStateChanged(const std::string& name);
    // An object carrying the main panel has the panel's menu flag set instead of being switched.
    void SetActiveObjects(bool active, const std::vector<engine::Ref<engine::GameObject>>& objects);

    std::vector<ObjectStateData>& StateTable() { return _objectStateData; }
    const std::vector<ObjectStateData>& StateTable() const { return _objectStateData; }

private:
    std::vector<ObjectStateData> _objectStateData;
    int _lastData = -1; // index into the table
    engine::ScopedConnection _stateChanged;
};
} // namespace Tavrin::Gameplay::Controllers
