/*
 * Turns the player's country into a save record and back. A selection event from the country
 * handler becomes OnDataChanged, and GetData then builds the record from the handler's current
 * country. In the other direction SavedCountryKey raises OnLoadRequest, expects Load to be called
 * during that event, and reads what Load left in _playerData.
 */
#include "conquest/player/PlayerSaveSubject.h"

#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Fields.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(PlayerSaveSubject, "Tavrin.Gameplay.Controllers.PlayerSaveSubject")

void PlayerSaveSubject::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_active", _active);
    r.Field("_playerKey", _playerKey);
    r.Field("_defaultSlot", _defaultSlot);
}

void PlayerSaveSubject::Initialize(EntitySystem* entitySystem)
{
    _countryHandler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    // The event's country is ignored: GetData asks the handler, which must already return the new
    // country when it raises this.
    _selected = _countryHandler->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry*)
                                                                   { _onDataChanged.Raise(this); });
}

std::string PlayerSaveSubject::SavedCountryKey() const
{
    auto* self = const_cast<PlayerSaveSubject*>(this);
    self->_onLoadRequest.Raise(self);
    return _playerData ? _playerData->CountryKey : std::string();
}

void PlayerSaveSubject::Load(const Tavrin::Gameplay::SaveLoad::SaveData& data)
{
    // Reset first, so a missing, empty or non-string key leaves no old choice behind.
    _playerData.reset();
    const engine::Value* key = data.Data.Find("CountryKey");
    if (key && key->IsString() && !key->AsString().empty()) _playerData = PlayerData{key->AsString()};
}

Tavrin::Gameplay::SaveLoad::SaveData PlayerSaveSubject::GetData()
{
    auto* handler = dynamic_cast<PlayerCountryHandler*>(_countryHandler);
    Countries::ICountry* country = handler ? handler->PlayerCountry() : nullptr;
    if (!country) return {};
    engine::Value record = engine::Value::MakeMap();
    record["CountryKey"] = country->Key();
    return {_playerKey, std::move(record), _defaultSlot};
}
} // namespace Tavrin::Gameplay::Controllers
