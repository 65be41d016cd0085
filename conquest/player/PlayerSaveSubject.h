/*
 * Declares a save subject that holds a single string, the key of the chosen country. The save side
 * works through the ISaveSubject methods and the two events, while game code asks SavedCountryKey
 * through the base class. Key, Slot and GetData share the same fields, so a record is written
 * under the key and slot it is looked up by.
 */
#pragma once
// The saved record of the player's choice: the country key, stored once a player country is set.
#include "framework/save/ISaveSubject.h"
#include "world/model/PlayerCountryContract.h"

#include <optional>
#include <string>

namespace Tavrin::Gameplay::Controllers
{
class PlayerSaveSubject : public PlayerSaveSubjectBase,
                          public IEntityComponentInit,
                          public Tavrin::Gameplay::SaveLoad::ISaveSubject
{
    ENGINE_TYPE(PlayerSaveSubject, PlayerSaveSubjectBase)
public:
    struct PlayerData
    {
        std::string CountryKey;
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;

    std::string Key() const override { return _playerKey; }
    int Slot() const override { return _defaultSlot; }
    bool Active() const override { return _active; }
    void Load(const Tavrin::Gameplay::SaveLoad::SaveData& data) override;
    Tavrin::Gameplay::SaveLoad::SaveData GetData() override;
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }

    // Has the observer load the stored record first; "" when none is stored.
    std::string SavedCountryKey() const override;
    // The result of the last Load, without requesting a new one.
    const std::optional<PlayerData>& Data() const { return _playerData; }

    bool _active = true;
    // Changing the key or the slot makes records stored under the old ones unreachable.
    std::string _playerKey = "Player";
    int _defaultSlot = 0;

private:
    std::optional<PlayerData> _playerData;
    PlayerCountryHandlerBase* _countryHandler = nullptr;
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
    // Declared last and so destroyed first: the subscription goes before the events its callback
    // raises.
    engine::ScopedConnection _selected;
};
} // namespace Tavrin::Gameplay::Controllers
