/*
 * Keeps a running count for each gameplay event code and presents the counts as a save subject.
 * The static queries read the shared table by code and need no instance, while an initialised
 * instance feeds that table from the bus and signals loads and changes through its two events.
 */
#pragma once
// Saved counts of every gameplay event code for the life of the save.
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/save/ISaveSubject.h"

#include <map>
#include <string>
#include <vector>

namespace Tavrin::Gameplay
{
class GlobalEventStatistics : public IEntityComponentInit, public Tavrin::Gameplay::SaveLoad::ISaveSubject
{
    ENGINE_TYPE(GlobalEventStatistics, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void EventTriggered(const std::string& eventCode, const EventArgs& args);

    // GetData writes the same literal as its key, so change both together.
    std::string Key() const override { return "GlobalEventStatistics"; }
    int Slot() const override;
    bool Active() const override { return true; }
    void Load(const Tavrin::Gameplay::SaveLoad::SaveData& data) override;
    Tavrin::Gameplay::SaveLoad::SaveData GetData() override;
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }

    static int PlayerFightsCount() { return CountOf("player_fight"); }
    // The level is the number of "player_fight_win" events: 0 at first, 3 after three wins.
    static int PlayerLevel() { return CountOf("player_fight_win"); }
    static int PlanesShootDown() { return CountOf("shoot_down_plane"); }
    static int DestroyedCountries() { return CountOf("country_destroyed"); }
    static int CountOf(const std::string& code);
    static const std::map<std::string, int>& Statistics() { return _statistics; }

    bool _debug = false;

private:
    static std::map<std::string, int> _statistics;
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
    // Holds the subscription whose callback captures this, so it must not outlive the object.
    engine::ScopedConnection _bus;
};
} // namespace Tavrin::Gameplay
