/*
 * Keeps two maps of rows under region keys, one for the player's regions and one for explored
 * foreign ones, and hands the map of the current mode to the list panel. Selecting a player
 * country fills both maps, and later notices about single regions go through UpdateRow, which
 * moves a row from one map to the other when its owner changes. A change of the player's country
 * only marks its rows stale; they are remade when the list is shown or the rows are read.
 * Initialize has to run before Show and the mode switches, which use the panel pointer without a
 * check.
 */
#include "screens/regionlist/InspectionListView.h"

#include "conquest/inspections/InspectionSystem.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Fields.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/ui/UIService.h"
#include "screens/hud/TopPanel.h"
#include "world/focus/PlanetCameraController.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <stdexcept>
#include <utility>

namespace Tavrin::Gameplay::Views
{
ENGINE_REGISTER(InspectionListView, "Tavrin.Gameplay.Views.InspectionListView")

void InspectionListView::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_inspectionZoom", _inspectionZoom);
}

void InspectionListView::Initialize(EntitySystem* entitySystem)
{
    // Dropping the old subscriptions first lets Initialize run again without one event reaching a
    // handler twice.
    _connections.Clear();
    _playerChanged.Disconnect();
    SystemHandler& systems = *entitySystem->Systems();
    UI::UIContainer& container = UI::UIService::RequiredActiveContainer(systems);
    _inspectionListPanel = container.GetElementByType<UI::InspectionListPanel>(0);
    if (!_inspectionListPanel)
        throw std::runtime_error("InspectionListView: the interface has no region list");
    if (auto* top = container.GetElementByType<UI::TopPanel>(0))
        if (auto* open = top->InspectionListButton())
            _connections += open->OnClick.Subscribe([this] { Show(); });

    // A second run starts without rows or country pointers, so nothing from the earlier world is
    // compared with the new one.
    _inspectionData.clear();
    _playerData.clear();
    _mode = InspectionListMode::Player;
    _playerCountry = nullptr;
    _stalePlayerRows = nullptr;
    _planet = systems.GetSystemOfType<Planet::PlanetSystem>();
    // Without a planet the camera animation and the country handler both stay null. Later code
    // tests each before use, so the list still opens, but choosing a row does nothing.
    _cameraAnimation = _planet ? Planet::CameraRig::Animation(Planet::CameraRig::Find(_planet)) : nullptr;
    _countryHandler = _planet ? _planet->GetEntityComponent<Planet::CountryHandler>() : nullptr;
    _inspectionSystem = entitySystem->GetEntityComponent<InspectionSystem>(true);

    _connections += _inspectionListPanel->OnElementSelected.Subscribe(
        [this](const std::string& c, const std::string& r) { ElementSelected(c, r); });
    _connections += _inspectionListPanel->OnInspectRandomClicked.Subscribe([this] { InspectRandom(); });
    _inspectionListPanel->SetupModeButtons([this] { SetPlayerMode(); }, [this] { SetInspectionMode(); });

    auto regionChanged = [this](Country* c, Region* r) { RegionChanged(c, r); };
    if (_inspectionSystem) _connections += _inspectionSystem->OnRegionInspected.Subscribe(regionChanged);
    if (_countryHandler)
    {
        _connections += _countryHandler->OnRegionStatusChanged.Subscribe(regionChanged);
        _connections += _countryHandler->OnRegionTerritoryChanged.Subscribe(regionChanged);
    }
    if (auto* player = entitySystem->GetEntityComponent<Controllers::PlayerCountryHandler>(true))
    {
        _connections +=
            player->OnPlayerCountrySelected.Subscribe([this](Country* c) { PlayerCountrySelected(c); });
        // The country may have been chosen before this subscription existed, so its event would be
        // missed; the direct call fills the rows in that case.
        if (player->PlayerCountry()) PlayerCountrySelected(player->PlayerCountry());
    }
}

void InspectionListView::PlayerCountrySelected(Country* country)
{
    if (!country) return;
    _playerCountry = country;
    _playerData.clear();
    _inspectionData.clear();
    for (auto& r : country->Regions())
        if (r) _playerData[r->Key()] = CreateInspectionData(*country, *r);
    // The player's rows must be in place before this loop: the test against _playerData is what
    // keeps the player's own regions out of the foreign list if Countries() includes that country.
    if (_countryHandler)
        for (Country* c : _countryHandler->Countries())
            for (auto& r : c->Regions())
                if (r && r->Explored() && !_playerData.count(r->Key()))
                    _inspectionData[r->Key()] = CreateInspectionData(*c, *r);
    _inspectionListPanel->Initialize();
    _inspectionListPanel->UpdateSortButtons(false);
    PlayerCountryChanged(country);
    // A country that is no IChangeNotifier gets no new subscription, so the previous country's one
    // has to be cut here and not left to the assignment below.
    _playerChanged.Disconnect();
    if (auto* notifier = dynamic_cast<Base::IChangeNotifier*>(country))
        _playerChanged = notifier->OnChanged().Subscribe([this, country](Base::IChangeNotifier*)
                                                         { PlayerCountryChanged(country); });
}

// Stores just the pointer, so twenty changes before the next read still cost one rebuild in
// RefreshPlayerRows.
void InspectionListView::PlayerCountryChanged(Country* country)
{
    if (country) _stalePlayerRows = country;
}

void InspectionListView::RefreshPlayerRows()
{
    // The mark is cleared before the work starts, so a change that arrives while rows are being
    // remade marks them stale again and is not lost. Null means nothing has changed since the last
    // read.
    Country* country = std::exchange(_stalePlayerRows, nullptr);
    if (!country) return;
    // A copy: a change may move regions. The country holds each one, so no owner is looked up.
    const auto regions = country->Regions();
    for (auto& r : regions)
        if (r) UpdateRow(country, r.get());
}

void InspectionListView::RegionChanged(Country* country, Region* region)
{
    if (!region) return;
    // Notices name the winner of a battle, or nobody: the registry knows the owner now.
    Country* owner = _countryHandler ? _countryHandler->GetCountryByRegion(region) : country;
    // The country from the notice is the fallback when there is no registry or it names no owner.
    // With neither, the rows stay as they are.
    if (!owner) owner = country;
    if (!owner) return;
    UpdateRow(owner, region);
}

// Puts the region into the map its owner calls for and takes it out of the other, so a key is not
// listed in both. A player's region taken by another country leaves _playerData and, if explored,
// enters _inspectionData. While no player country is chosen, every region is treated as foreign.
void InspectionListView::UpdateRow(Country* owner, Region* region)
{
    const std::string& key = region->Key();
    if (_playerCountry && owner == _playerCountry)
    {
        _inspectionData.erase(key);
        _playerData[key] = CreateInspectionData(*owner, *region);
        return;
    }
    // A lost region leaves the player's list; only explored foreign regions are listed.
    _playerData.erase(key);
    if (region->Explored())
        CheckData(_inspectionData, owner, region, true);
    else
        _inspectionData.erase(key);
}

// Refreshes a listed row in place from a newly made one. A region not yet listed is added only
// when addNew is set.
void InspectionListView::CheckData(Rows& rows, Country* country, Region* region, bool addNew)
{
    if (!country || !region) return;
    auto it = rows.find(region->Key());
    if (it == rows.end())
    {
        if (addNew) rows[region->Key()] = CreateInspectionData(*country, *region);
        return;
    }
    const UI::InspectionData fresh = CreateInspectionData(*country, *region);
    it->second.CountryFlag = fresh.CountryFlag;
    it->second.ArmyData = fresh.ArmyData;
    it->second.BuildingsData = fresh.BuildingsData;
    it->second.CountryKey = fresh.CountryKey;
    it->second.Strength = fresh.Strength;
}

// The row is a snapshot of texts, keys and a number with no pointer back to the world, so it has
// to be made again after the region or its country changes.
UI::InspectionData InspectionListView::CreateInspectionData(const Country& country, const Region& region)
{
    UI::InspectionData row;
    row.CountryFlag = country.Flag();
    // A region without a name of its own is listed under its country's name.
    row.RegionName = region.Name().empty() ? country.Name() : region.Name();
    row.ArmyData = GetArmiesString(region.Armies(), Utils::UnitLoader::ArmyData());
    row.BuildingsData = GetBuildingsString(region.Buildings(), Utils::UnitLoader::BuildingData());
    row.RegionKey = region.Key();
    row.CountryKey = country.Key();
    row.Strength = Utils::UnitLoader::GetArmyStrength(region);
    return row;
}

namespace
{
// Writes each unit's level followed by its glyph, with no separator: levels 2 and 3 with glyphs A
// and B give "2A3B". Null units are skipped. A unit whose key is not in the data is left out when
// skipUnknown is set, and otherwise shows its bare level.
template <class Units, class Data>
std::string UnitsString(const Units& units, const Data& data, bool skipUnknown)
{
    std::string out;
    for (auto& unit : units)
    {
        if (!unit) continue;
        const std::string* tag = nullptr;
        // The search does not stop at the first match, so with duplicate keys the last entry's
        // glyph is used.
        for (auto& entry : data)
            if (entry && entry->Key() == unit->Key()) tag = &entry->GlyphSprite();
        if (!tag && skipUnknown) continue;
        out += std::to_string(unit->Level()) + (tag ? *tag : std::string());
    }
    return out;
}
} // namespace

std::string InspectionListView::GetArmiesString(const Countries::ArmyList& armies,
                                                const Utils::UnitLoader::ArmyList& data)
{
    return UnitsString(armies, data, false);
}

std::string InspectionListView::GetBuildingsString(const Countries::BuildingList& buildings,
                                                   const Utils::UnitLoader::BuildingList& data)
{
    return UnitsString(buildings, data, true);
}

// Serves both for opening the list and for redrawing it after a mode switch. The rows are copied
// in region key order into a local vector that is gone when this returns, so the panel must take
// what it needs during UpdateData.
void InspectionListView::Show()
{
    RefreshPlayerRows();
    std::vector<UI::InspectionData> rows;
    for (auto& [key, row] : _mode == InspectionListMode::Player ? _playerData : _inspectionData)
        rows.push_back(row);
    _inspectionListPanel->UpdateModeButtons(_mode == InspectionListMode::Player);
    _inspectionListPanel->UpdateData(&rows);
    _inspectionListPanel->Show();
}

void InspectionListView::SetPlayerMode()
{
    _mode = InspectionListMode::Player;
    Show();
}

void InspectionListView::SetInspectionMode()
{
    _mode = InspectionListMode::Inspection;
    Show();
}

void InspectionListView::ElementSelected(const std::string& countryKey, const std::string& regionKey)
{
    if (!_countryHandler) return;
    Planet::PlanetCameraController::SkipOffset();
    // A row carries only keys, so the registry finds the region again at this moment and no
    // pointer from the time the row was made is used.
    _countryHandler->SelectCountryAndRegion(countryKey, regionKey);
    if (_cameraAnimation) _cameraAnimation->Zoom(_inspectionZoom);
}

// The list closes even when there is no inspection system to pick a region.
void InspectionListView::InspectRandom()
{
    _inspectionListPanel->Hide();
    if (_inspectionSystem) _inspectionSystem->SelectRandomWeakRegion();
}
} // namespace Tavrin::Gameplay::Views
