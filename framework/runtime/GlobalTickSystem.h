#pragma once
// Switches every ticking component of every host on or off at each game-state change, from a
// per-state table set in the scene (income stops while a menu is open, and so on).
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/runtime/TickableEntity.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Controllers
{
class GlobalTickSystem : public IEntityComponentInit
{
    ENGINE_TYPE(GlobalTickSystem, engine::Reflected)
public:
    struct TickException
    {
        std::string ExceptionType; // short class name of a ticking component
        bool Active = false;
        void BindFields(engine::FieldReader& r);
    };
    struct TickStateData
    {
        std::vector<std::string> States;
        std::vector<TickException> TickExceptions;
        bool ActiveTick = false;
        void BindFields(engine::FieldReader& r);
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void GameStateChanged(const std::string& name);
    void SetActiveTick(bool active, const std::vector<TickException>* tickExceptions);

    const std::vector<TickStateData>& StateTable() const { return _tickStateData; }
    std::vector<TickStateData>& StateTable() { return _tickStateData; }

private:
    std::vector<TickStateData> _tickStateData;
    std::vector<TickableEntity*> _tickableEntities;
    engine::ScopedConnection _stateChanged;
};
} // namespace Tavrin::Gameplay::Controllers
