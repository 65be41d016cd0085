#pragma once
// What the planet needs from the conquest layer's player country: its selection event and the saved
// country key. The conquest layer derives its components from these, so lookups by type find them.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

#include <string>

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandlerBase : public virtual IEntityComponent
{
    ENGINE_TYPE(PlayerCountryHandlerBase, engine::Reflected)
public:
    engine::Event<Countries::ICountry*> OnPlayerCountrySelected;
};

class PlayerSaveSubjectBase : public virtual IEntityComponent
{
    ENGINE_TYPE(PlayerSaveSubjectBase, engine::Reflected)
public:
    // "" before the player has chosen a country.
    virtual std::string SavedCountryKey() const = 0;
};
} // namespace Tavrin::Gameplay::Controllers
