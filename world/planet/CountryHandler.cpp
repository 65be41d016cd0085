/*
 * Indexes the planet's countries and turns taps, saved records and battle results into region
 * moves and events. Init builds the key maps, then applies the saved records, and listens for taps
 * last, so a tap always meets a filled registry. The maps and the selection hold raw pointers,
 * while the regions stay alive through the shared pointers in their countries' lists. Those lists
 * are the single record of ownership: an owner is found by walking them, and SwitchRegion edits
 * them. Selection works as a toggle around _lastSelectedRegion.
 */
#include "world/planet/CountryHandler.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Input.h"
#include "framework/input/InputSystem.h"
#include "framework/runtime/EntitySystem.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/model/Country.h"
#include "world/model/CountryExceptor.h"
#include "world/model/PlayerCountryContract.h"
#include "world/model/UnitLoader.h"
#include "world/planet/MeshImporterComponent.h"
#include "world/planet/PlanetSaveSubject.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(CountryHandler, "Tavrin.Gameplay.Planet.CountryHandler")

std::vector<std::string> CountryHandler::REGION_SELECTING_WHITELIST;

namespace
{
// Gives null when the search finds nothing, so a planet without a player host still initialises,
// just with no saved country key and no player subscription.
template <class T> T* First(SystemHandler& systems)
{
    auto found = SystemHandlerExtension::GetEntitiesOfType<T>(systems);
    return found.empty() ? nullptr : found.front();
}
} // namespace

void CountryHandler::BindFields(engine::FieldReader& r)
{
    r.Field("_loadOnlyPlayerUnits", _loadOnlyPlayerUnits);
}

void CountryHandler::Init(PlanetSystem* planet)
{
    _planet = planet;
    // A scene reload (after clearing the saves, say) must not inherit a tutorial's list.
    REGION_SELECTING_WHITELIST.clear();
    // The scoped connections of an earlier Init go before new ones are made; otherwise each notice
    // would be handled twice after a reload.
    _connections.clear();
    std::optional<std::string> playerCountryKey;
    if (SystemHandler* systems = planet->Systems())
    {
        // A picker already given through SetRegionPicker wins over the one in the registry.
        if (!_picker) _picker = systems->GetSystemOfType<IObjectPicker>();
        // The player's host comes after the planet in the system list, so it has not registered its
        // components by base class yet: search the lists.
        if (auto* saved = First<Controllers::PlayerSaveSubjectBase>(*systems))
            if (std::string key = saved->SavedCountryKey(); !key.empty()) playerCountryKey = std::move(key);
        if (auto* player = First<Controllers::PlayerCountryHandlerBase>(*systems))
            _connections.emplace_back(
                player->OnPlayerCountrySelected.Subscribe([this](Country* c) { PlayerCountrySelected(c); }));
    }

    // The list is kept as a member because _startRegions stores raw pointers into it.
    _startCountries = planet->GetEntityComponent<MeshImporterComponent>()->StartCountries();
    _order.clear();
    _countries.clear();
    for (auto& country : planet->Countries)
    {
        // emplace leaves an existing entry alone and reports false, so a repeated key stops the
        // load instead of hiding one of the two countries from GetCountry.
        if (!_countries.emplace(country->Key(), country.get()).second)
            throw std::runtime_error("Duplicate country key " + country->Key() + " in the countries asset");
        // The unordered map has no stable order; _order keeps that of the planet's list, which the
        // region searches and the tie-breaking in GetClosestRegionsTo follow.
        _order.push_back(country.get());
        for (auto& region : country->Regions())
            if (auto* notifier = dynamic_cast<Base::IChangeNotifier*>(region.get()))
                _connections.emplace_back(notifier->OnChanged().Subscribe([this](Base::IChangeNotifier* n)
                                                                          { RegionStatusChanged(n); }));
    }
    // Region keys must be unique across all the start countries, not just within one, because
    // saved records name a region by its key alone.
    _startRegions.clear();
    for (auto& country : _startCountries)
        for (auto& region : country->Regions())
            if (!_startRegions.emplace(region->Key(), region.get()).second)
                throw std::runtime_error("Duplicate region key " + region->Key() + " in the countries asset");
    // Must follow the loops above: records find their target through _countries and their present
    // owner through _order.
    LoadCountriesData(planet, playerCountryKey);
    // Only a tap picks: a drag turns the globe, a pinch zooms.
    if (InputSystem* input = InputSystem::Instance())
        _connections.emplace_back(input->OnPointerUp.Subscribe(
            [this](InputType type)
            {
                if (type == InputType::Direct)
                    PointerUp(engine::Input::Of(_planet->GetEngine()).PointerPosition());
            }));
}

void CountryHandler::LoadCountriesData(PlanetSystem* planet,
                                       const std::optional<std::string>& playerCountryKey)
{
    PlanetSaveSubject* subject = nullptr;
    // With no save component or no records the world keeps the layout it started with.
    if (!planet->TryGetEntityComponent<PlanetSaveSubject>(subject) || !subject->Countries()) return;
    const PlanetSaveSubject::Records& records = *subject->Countries();
    if (records.empty()) return;
    const auto& buildingTypes = Utils::UnitLoader::BuildingsDictionary();

    // Region keys are unique, so the first country holding a key is the only one.
    std::unordered_map<std::string, Country*> owners;
    for (Country* c : _order)
        for (auto& r : c->Regions())
            owners.emplace(r->Key(), c);
    // Owner is the country holding the region at the moment of the lookup, Target the one the
    // record assigns it to. They are equal when the region never changed hands.
    struct Move
    {
        Country* Owner;
        Country* Target;
    };
    // Both passes resolve a record through this lookup, so one with an empty country key or an
    // unknown region or country is skipped in both.
    auto find = [&](const CountrySaveData& record) -> std::optional<Move>
    {
        if (record.CountryKey.empty()) return std::nullopt;
        auto owner = owners.find(record.RegionKey);
        auto target = _countries.find(record.CountryKey);
        if (owner == owners.end() || target == _countries.end()) return std::nullopt;
        return Move{owner->second, target->second};
    };

    for (auto& held : records)
    {
        const CountrySaveData& record = *held;
        const auto move = find(record);
        if (!move) continue;
        std::shared_ptr<Region> region = move->Owner->GetRegion(record.RegionKey);
        const bool blackListed = Countries::CountryExceptor::IsBlacklisted(*move->Target);

        // This has to be the region's own list and not a copy: after AddBuildingType, SetLevel
        // below indexes the element just appended.
        const auto& buildings = region->Buildings();
        // Take a region with two buildings and a record of four. Entries 0 and 1 retype the
        // existing ones where keys differ, entry 2 equals the size and is appended, then entry 3
        // likewise. If entry 2 has an unknown type the size stays 2, so entry 3 is skipped too.
        for (size_t i = 0; i < record.Buildings.size(); ++i)
        {
            const BuildingSaveData& saved = record.Buildings[i];
            // Only a type that exists, and never past a hole left by a skipped entry.
            if (!buildingTypes.count(saved.Key) || i > buildings.size()) continue;
            if (i == buildings.size())
                region->AddBuildingType(saved.Key);
            else if (buildings[i]->Key() != saved.Key)
                buildings[i]->UpdateKey(saved.Key);
            buildings[i]->SetLevel(saved.Level);
        }

        // Restores into the region's own three slots only: a damaged record cannot add or retype armies.
        const auto& armies = region->Armies();
        const size_t slots = std::min(record.Armies.size(), armies.size());
        // With the flag on and no player key known, no saved army level is restored. A level also
        // needs the same key at the same index.
        if (!_loadOnlyPlayerUnits || (playerCountryKey && move->Target->Key() == *playerCountryKey))
            for (size_t i = 0; i < slots; ++i)
                if (armies[i]->Key() == record.Armies[i].Key)
                    armies[i]->SetLevel(blackListed ? 0 : record.Armies[i].Level);
        // Unlike the loop above, this ignores both the player filter and the key match, so a
        // blacklisted owner's armies drop to 0 in every slot the record covers.
        if (blackListed)
            for (size_t i = 0; i < slots; ++i)
                armies[i]->SetLevel(0);

        // The key only: the capital region may arrive with a later record.
        auto* target = dynamic_cast<Countries::Country*>(move->Target);
        if (target && target->GetRegion(record.CapitalKey)) target->SetCapitalKey(record.CapitalKey);
        // Each record carries a country name; the one stored with the capital region decides.
        if (target && target->CapitalKey() == record.RegionKey) target->SetName(record.CountryName);
        region->SetExplored(record.Explored);
        SwitchRegion(move->Owner, region.get(), move->Target, false);
        // Keeps the lookup in step with the move. Without it the second pass, or a later record
        // for the same region, would search the country the region has left.
        owners[record.RegionKey] = move->Target;
    }

    // Runs once every region sits with its saved owner, so a capital is found whatever the order
    // of the records, and listeners see the finished map.
    for (auto& held : records)
    {
        const CountrySaveData& record = *held;
        const auto move = find(record);
        if (!move) continue;
        std::shared_ptr<Region> region = move->Owner->GetRegion(record.RegionKey);
        if (auto capital = move->Target->GetRegion(record.CapitalKey)) move->Target->SetCapital(capital);
        if (move->Target->Capital() == region) move->Target->SetName(record.CountryName);
        region->SetExplored(record.Explored);
        OnRegionTerritoryChanged.Raise(move->Target, region.get());
    }
}

void CountryHandler::PointerUp(const glm::vec2& screenPosition)
{
    // The border mesh under the tap carries both keys, so the hit needs no search through the
    // regions.
    CountryBorderGroup* group = nullptr;
    if (_picker && _picker->GetObjectByScreenPoint(screenPosition, group))
        SelectCountryAndRegion(group->COUNTRY_KEY, group->REGION_KEY);
}

// Tapping A raises selected A. Tapping B then raises deselected A and selected B. Tapping B again
// raises only deselected B and leaves nothing selected. An unknown country key throws in
// GetCountry.
void CountryHandler::SelectCountryAndRegion(const std::string& countryKey, const std::string& regionKey)
{
    if (countryKey.empty()) return;
    // Tests the key as passed in, before an empty one is replaced by the country's first region.
    if (!REGION_SELECTING_WHITELIST.empty() &&
        std::find(REGION_SELECTING_WHITELIST.begin(), REGION_SELECTING_WHITELIST.end(), regionKey) ==
            REGION_SELECTING_WHITELIST.end())
        return;
    Country* country = GetCountry(countryKey);
    // The emptiness test also protects the front() call below, which needs at least one region.
    if (country->Regions().empty() || Countries::CountryExceptor::IsVoidlistedByName(countryKey)) return;
    // A stale tap (the region changed owner since) selects nothing rather than deselecting.
    std::shared_ptr<Region> region =
        regionKey.empty() ? country->Regions().front() : country->GetRegion(regionKey);
    if (!region) return;

    if (_lastSelectedRegion)
        OnRegionDeselected.Raise(GetCountryByRegion(_lastSelectedRegion), _lastSelectedRegion);
    _selectedRegion = region.get();
    if (_selectedRegion == _lastSelectedRegion)
    {
        _lastSelectedRegion = nullptr;
        return;
    }
    // Stays at 1 when there is no player country or it has no capital; otherwise it is the angle
    // in degrees from that capital to the region.
    float angle = 1.f;
    if (_playerCountry)
        if (auto capital = _playerCountry->Capital())
            angle = Angle(capital->MiddlePosition(), _selectedRegion->MiddlePosition());
    // Raised before _lastSelectedRegion changes, so a listener must use the region it is passed:
    // SelectedRegion() still returns the previous value here.
    OnRegionSelected.Raise(country, _selectedRegion, angle);
    _lastSelectedRegion = _selectedRegion;
}

// Does nothing when no region is selected. Clearing the pointer also resets the toggle, so the
// next tap on the same region selects it again.
void CountryHandler::Deselect()
{
    if (_lastSelectedRegion)
        OnRegionDeselected.Raise(GetCountryByRegion(_lastSelectedRegion), _lastSelectedRegion);
    _lastSelectedRegion = nullptr;
}

// Only announces the wish; no region moves here, and any change is up to the listeners.
void CountryHandler::RegionChangeRequest(Region* attackerRegion, Region* defenderRegion,
                                         Country* attackerCountry, Country* defenderCountry)
{
    OnRegionTerritoryChangeRequest.Raise(attackerRegion, defenderRegion, attackerCountry, defenderCountry);
}

// Finds the shared pointer behind a raw one, or null if the country does not hold the region.
// AddRegion takes a shared pointer, and one built anew from the raw pointer would have its own
// count and free the region twice.
std::shared_ptr<CountryHandler::Region> CountryHandler::Shared(Country* country, const Region* region) const
{
    for (auto& r : country->Regions())
        if (r.get() == region) return r;
    return nullptr;
}

// A missing country, equal countries or a region the source does not hold make this a silent
// no-op, with no events even when sendEvent is set.
void CountryHandler::SwitchRegion(Country* source, Region* region, Country* target, bool sendEvent)
{
    if (!source || !target || source == target) return;
    // This copy keeps the region alive between its removal from one list and its arrival in the
    // other.
    std::shared_ptr<Region> held = Shared(source, region);
    if (!held) return;
    source->RemoveRegion(region);
    target->AddRegion(held);
    if (sendEvent)
    {
        // Both lists are already updated, so a listener that asks for the region's owner gets the
        // new one.
        OnRegionTerritoryChanged.Raise(target, region);
        OnRegionTerritoryChanged.Raise(source, static_cast<Region*>(nullptr));
    }
}

// Raises the transition first, then the same pair of notices as SwitchRegion. It does not touch
// the region lists itself.
void CountryHandler::ApplyRegionChanges(const Countries::Conquer::BattleResult& result)
{
    _onTransition.Raise(std::string(BATTLE_APPLYING),
                        static_cast<const ::Tavrin::GameStates::StateData*>(nullptr));
    OnRegionTerritoryChanged.Raise(result.WinnerCountry, result.LoserRegion);
    OnRegionTerritoryChanged.Raise(result.LoserCountry, static_cast<Region*>(nullptr));
}

void CountryHandler::ChangeCountryFlag(const std::string& countryKey, const std::string& flag)
{
    GetCountry(countryKey)->SetFlag(flag);
}

void CountryHandler::ChangeCountryName(const std::string& countryKey, const std::string& name)
{
    Country* country = GetCountry(countryKey);
    country->SetName(name);
    // The rename is signalled through the capital's change event, so a country without a capital
    // is renamed without that signal.
    if (auto capital = country->Capital()) capital->TriggerChangeEvent();
}

CountryHandler::Country* CountryHandler::GetCountry(const std::string& key) const
{
    auto it = _countries.find(key);
    if (it == _countries.end()) throw std::out_of_range("No country " + key + " in the registry");
    return it->second;
}

// Reading the lists on each call means no back pointer has to be updated when a region moves. Null
// or a region no country holds gives null.
CountryHandler::Country* CountryHandler::GetCountryByRegion(const Region* region) const
{
    // Asked on every region notice: compare pointers without copying the shared ones.
    for (Country* c : _order)
        for (auto& r : c->Regions())
            if (r.get() == region) return c;
    return nullptr;
}

// An unknown country key throws, while an unknown region key is ignored.
void CountryHandler::Explore(const std::string& regionKey, const std::string& countryKey)
{
    if (!countryKey.empty())
    {
        if (auto region = GetCountry(countryKey)->GetRegion(regionKey)) region->SetExplored(true);
        return;
    }
    for (Country* c : _order)
        if (auto region = c->GetRegion(regionKey)) region->SetExplored(true);
}

// Looks among the regions of the start list and, unlike GetCountry, answers an unknown key with
// null.
CountryHandler::Region* CountryHandler::GetStartRegionData(const std::string& key) const
{
    auto it = _startRegions.find(key);
    return it == _startRegions.end() ? nullptr : it->second;
}

// Picks at random among the four weakest unexplored regions outside the player's country, or among
// all candidates if there are fewer.
CountryHandler::Region* CountryHandler::GetRandomWeakRegion() const
{
    std::vector<std::pair<int, Region*>> candidates;
    for (Country* c : _order)
    {
        if (c == _playerCountry) continue;
        for (auto& r : c->Regions())
        {
            if (r->Explored()) continue;
            const int strength = Utils::UnitLoader::GetArmyStrength(*r);
            // Inserting before the first entry that is not weaker keeps the list ascending.
            // Strengths 5, 3, 8, 1, 6 end up as 1, 3, 5, 6, 8, and the pool of four leaves out the
            // 8.
            auto at = std::find_if(candidates.begin(), candidates.end(),
                                   [strength](const auto& e) { return e.first >= strength; });
            candidates.insert(at, {strength, r.get()});
        }
    }
    if (candidates.empty()) return nullptr;
    const int pool = std::min<int>(4, int(candidates.size()));
    return candidates[size_t(_planet->GetEngine().GetRandom().Range(0, pool))].second;
}

// regionsRequired filters countries and does not limit the result: with 3, a country of two
// regions is left out and one of five contributes all five. The caller gets every match, nearest
// first.
std::vector<CountryHandler::Region*> CountryHandler::GetClosestRegionsTo(Country* country,
                                                                         int regionsRequired) const
{
    std::vector<std::pair<float, Region*>> found;
    auto capital = country ? country->Capital() : nullptr;
    // Without a capital the origin is used, for which Angle gives 0 every time; the stable sort
    // then leaves the regions in registry order.
    const glm::vec3 from = capital ? capital->MiddlePosition() : glm::vec3(0.f);
    for (Country* c : _order)
    {
        if (c == country || int(c->Regions().size()) < regionsRequired ||
            Countries::CountryExceptor::IsBlacklisted(*c))
            continue;
        for (auto& r : c->Regions())
            found.emplace_back(Angle(from, r->MiddlePosition()), r.get());
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Region*> out;
    out.reserve(found.size());
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

float CountryHandler::Angle(const glm::vec3& a, const glm::vec3& b)
{
    // One root over the product of squared lengths replaces two. For (1,0,0) and (0,2,0) it is 2,
    // the dot product is 0, and acos gives 1.5708 radians, or 90 degrees.
    const float root = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    // A zero vector has no direction, and dividing by its length would give NaN.
    if (root < 1e-15f) return 0.f;
    // Rounding can push the ratio of nearly parallel vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    return std::acos(std::clamp(glm::dot(a, b) / root, -1.f, 1.f)) * 57.29578f;
}

// Adds the current owner to a region's notice and passes it on. A region must be in some country's
// list when it reports a change, so a notice raised halfway through SwitchRegion would throw here.
void CountryHandler::RegionStatusChanged(Base::IChangeNotifier* notifier)
{
    auto* region = dynamic_cast<Region*>(notifier);
    Country* owner = GetCountryByRegion(region);
    if (!owner)
        throw std::logic_error("Region " + (region ? region->Key() : std::string("?")) +
                               " belongs to no country");
    OnRegionStatusChanged.Raise(owner, region);
}
} // namespace Tavrin::Gameplay::Planet
