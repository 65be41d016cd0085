#pragma once
// The base of the gameplay event bus: one event with a code and its arguments. The bus itself lives in
// the conquest layer and derives from this, so framework code finds it by this base class.
#include "engine/Event.h"
#include "engine/storage/Value.h"
#include "framework/runtime/EntitySystem.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay
{
class GameplayEventBus : public virtual IEntityComponent
{
    ENGINE_TYPE(GameplayEventBus, engine::Reflected)
public:
    engine::Event<const std::string&, const std::vector<engine::Value>&> OnEventTriggered;
};
} // namespace Tavrin::Gameplay
