#pragma once
// The editable name of the player's country, in the top panel's name field. The name the country had
// at the first start is saved as "StartPlayerCountryName" and comes back when the field is emptied.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

#include <optional>
#include <string>

namespace engine::ui
{
class InputField;
}
namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
}

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class PlayerCountryNameChanger : public IEntityComponentInit
{
    ENGINE_TYPE(PlayerCountryNameChanger, engine::Reflected)
public:
    static constexpr const char* START_NAME_KEY = "StartPlayerCountryName";

    void Initialize(EntitySystem* entitySystem) override;
    void UpdateCountryName(Countries::ICountry* country);
    void NameChanged(const std::string& text);
    // Null before the player has a country.
    std::optional<std::string> PlayerName() const;
    const std::optional<std::string>& StartName() const { return _startName; }

    // A name a player typed, quoted and with control characters escaped, for the log.
    static std::string ForLog(const std::string& name);

    engine::Event<const std::string&> OnPlayerNameChanged;

private:
    engine::ui::InputField* _nameField = nullptr;
    Planet::CountryHandler* _countryHandler = nullptr;
    PlayerCountryHandler* _handler = nullptr;
    // Kept once saved or loaded: the store's loads do not see a value still queued.
    std::optional<std::string> _startName;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Controllers
