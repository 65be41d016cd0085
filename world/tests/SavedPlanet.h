/*
 * A test stores region records, calls Start, changes the planet, then reads the live regions
 * through the short queries or the written file through Saved. Records reach the planet only by
 * way of Store::Instance(), so they have to be stored before Start, which loads them. The queries
 * go through Handler, which is null until Start has set it.
 */
#pragma once
// A fixture planet with the country handler and the save subject, served by a save observer the way
// the scene's observer serves it: subscribed and loaded before the planet starts.
#include "framework/save/SaveLoad.h"
#include "framework/save/SaveObservers.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSaveSubject.h"
#include "world/planet/PlanetSystem.h"
#include "world/tests/PlanetScene.h"

#include <functional>
#include <string>
#include <vector>

namespace world_test
{
// Logs the handler's territory events from the handler's own start on (it comes first in the list).
class TerritoryRecorder : public Tavrin::Gameplay::Planet::IPlanetComponentInit
{
    ENGINE_TYPE_INLINE(TerritoryRecorder, engine::Reflected, "WorldTest.TerritoryRecorder")
public:
    void Init(Tavrin::Gameplay::Planet::PlanetSystem* planet) override
    {
        auto* handler = planet->GetEntityComponent<Tavrin::Gameplay::Planet::CountryHandler>();
        // A change of region R1 for country AAA is logged as "AAA R1", and a null region as "AAA
        // none", so tests can compare plain strings.
        Connection = handler->OnRegionTerritoryChanged.Subscribe(
            [this](Tavrin::Gameplay::Countries::ICountry* c, Tavrin::Gameplay::Countries::IRegion* r)
            { Log.push_back(c->Key() + " " + (r ? r->Key() : std::string("none"))); });
    }
    std::vector<std::string> Log;
    // Declared after Log and so destroyed before it: the callback that writes to Log is cut off
    // while the log still exists.
    engine::ScopedConnection Connection;
};

inline constexpr const char* FIXTURE_PLANET_KEY = "Fixture";

struct RecordSpec
{
    std::string Region;
    std::string Country;
    std::string Capital;
    std::string Name;
    bool Explored = false;
    std::vector<BuildingSaveData> Buildings;
    std::vector<ArmySaveData> Armies;
};

inline engine::Value MakeRecord(const RecordSpec& spec)
{
    CountrySaveData record(spec.Region);
    record.CountryKey = spec.Country;
    record.CapitalKey = spec.Capital;
    record.CountryName = spec.Name;
    record.Explored = spec.Explored;
    record.Buildings = spec.Buildings;
    record.Armies = spec.Armies;
    return record.ToValue();
}

class SavedPlanet
{
public:
    using Store = Tavrin::Gameplay::SaveLoad::SaveLoad;

    // What an earlier run left in the save file.
    void Stored(const std::string& key, engine::Value value)
    {
        Store::Instance()->Save(key, std::move(value), -1);
    }
    void StoredRecords(const std::vector<RecordSpec>& records)
    {
        // Besides one entry per region, the planet's own key gets the list of region keys, in the
        // order of the records. Start gives the subject this same planet key.
        engine::Value::List keys;
        for (auto& r : records)
        {
            Stored(r.Region, MakeRecord(r));
            keys.push_back(r.Region);
        }
        Stored(FIXTURE_PLANET_KEY, keys);
    }

    // addAfterSubject: planet components that follow the save subject in the list.
    void Start(bool loadOnlyPlayerUnits = true, const std::function<void(PlanetScene&)>& addAfterSubject = {})
    {
        // Flushes what Stored has queued, so the load below finds it in the save file.
        Store::Instance()->SaveFile();
        Scene.AddImporter();
        Recorder = Scene.Add<TerritoryRecorder>();
        Handler = Scene.Add<Tavrin::Gameplay::Planet::CountryHandler>();
        // Set before Scene.Initialize, as are the subject's key and its loaded data, so the
        // components start with their final settings.
        Handler->_loadOnlyPlayerUnits = loadOnlyPlayerUnits;
        Subject = Scene.Add<Tavrin::Gameplay::Planet::PlanetSaveSubject>();
        Subject->_planetKey = FIXTURE_PLANET_KEY;
        Observer.Subscribe(Subject, true);
        Observer.Load(Subject, true);
        // Runs after the load but before the start, so components added here follow the subject
        // and still take part in Scene.Initialize. The default empty function is skipped.
        if (addAfterSubject) addAfterSubject(Scene);
        Scene.Initialize();
    }

    // The value in the save file once the queue is written; null when absent.
    engine::Value Saved(const std::string& key)
    {
        Store::Instance()->SaveFile();
        return Store::Instance()->Load(key, -1, true).value_or(engine::Value());
    }

    Tavrin::Gameplay::Countries::ICountry* Country(const std::string& key)
    {
        return Handler->GetCountry(key);
    }
    Tavrin::Gameplay::Countries::IRegion* Region(const std::string& key)
    {
        // Regions are reached only through their owners, so one that no country holds gives null.
        for (auto* c : Handler->Countries())
            if (auto r = c->GetRegion(key)) return r.get();
        return nullptr;
    }
    std::string OwnerOf(const std::string& regionKey)
    {
        auto* owner = Handler->GetCountryByRegion(Region(regionKey));
        return owner ? owner->Key() : "";
    }
    std::vector<int> Armies(const std::string& regionKey)
    {
        std::vector<int> out;
        // The key must name a region that some country holds, since the pointer is used directly.
        for (auto& a : Region(regionKey)->Armies())
            out.push_back(a->Level());
        return out;
    }
    std::vector<std::string> Buildings(const std::string& regionKey)
    {
        std::vector<std::string> out;
        // A city at level 2 is listed as "city:2".
        for (auto& b : Region(regionKey)->Buildings())
            out.push_back(b->Key() + ":" + std::to_string(b->Level()));
        return out;
    }

    // Declared before Observer, so it is destroyed after it. The three pointers below own nothing
    // and are filled by Start.
    PlanetScene Scene;
    Tavrin::Gameplay::SaveLoad::SaveObserverCore Observer;
    TerritoryRecorder* Recorder = nullptr;
    Tavrin::Gameplay::Planet::CountryHandler* Handler = nullptr;
    Tavrin::Gameplay::Planet::PlanetSaveSubject* Subject = nullptr;
};
} // namespace world_test
