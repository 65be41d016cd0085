/*
 * Hands a pool of marks to the globkins of the player's country. Init builds the pool and
 * subscribes to cost changes and to the choice of player country; the chosen country's own change
 * notices then fill _playerRegions. UpdateGlobkins, run on each cost change, hides all marks and
 * deals them out again: the first to the capital, the rest to player regions in the order of the
 * active chunks. The country events only refresh the cached data, so their effect shows at the
 * next cost change.
 */
#include "world/marks/GlobkinUpgradeVisual.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/utils/SphereObject.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/model/PlayerCountryContract.h"
#include "world/model/UpgradeCostsContract.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/planet/PlanetSystem.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(GlobkinUpgradeVisual, "Tavrin.Gameplay.Planet.GlobkinUpgradeVisual")

namespace
{
// A mark hangs on the globkin's body, so it hides and shows with it.
engine::GameObject* MarkPlace(SphereObject* globkin)
{
    if (!globkin) return nullptr;
    if (engine::GameObject* body = globkin->ChildObject.Get()) return body;
    return &globkin->Owner();
}
} // namespace

void GlobkinUpgradeVisual::BindFields(engine::FieldReader& r)
{
    r.Field("_upgradePanelPrefab", _upgradePanelPrefab);
    // The count includes the capital's mark: the default 8 leaves at most 7 for regions.
    r.Field("_maxCount", _maxCount);
    r.Field("_parent", _parent);
}

void GlobkinUpgradeVisual::Init(PlanetSystem* planet)
{
    // Dropping the old subscriptions first keeps a repeated Init from handling each event twice.
    _connections.Clear();
    auto& globkins = *planet->GetEntityComponent<GlobkinHandler>();
    _regionGlobkins = &globkins.SmallGlobkins();
    _capitalGlobkins = &globkins.CapitalGlobkins();

    _panels.clear();
    engine::Engine& engine = planet->GetEngine();
    for (int i = 0; i < _maxCount; ++i)
    {
        engine::GameObject* panel = _upgradePanelPrefab.empty()
                                        ? engine.CreateObject("UpgradeIndicator", _parent.Get())
                                        : engine.Instantiate(_upgradePanelPrefab, _parent.Get());
        panel->SetName("UpgradeIndicator");
        panel->SetActive(false);
        _panels.emplace_back(panel);
    }
    _chunkSystem = planet->GetEntityComponent<PlanetChunkSystem>();
    _playerRegions.clear();
    _playerCountry = nullptr;
    // Set after the loop on purpose to note: the marks above were created under the parent from
    // the scene data, and from here on the field refers to the planet's object.
    _parent = engine::Ref<engine::GameObject>(&planet->Owner());

    SystemHandler* systems = planet->Systems();
    if (!systems) throw std::runtime_error("GlobkinUpgradeVisual needs the system registry");
    auto handlers = SystemHandlerExtension::GetEntitiesOfType<Controllers::UpgradeCosts>(*systems);
    if (handlers.empty())
        throw std::runtime_error("No such component Tavrin.Gameplay.Controllers.UpgradeHandler");
    _upgradeHandler = handlers.front();
    _connections += _upgradeHandler->OnCostsChanged.Subscribe([this] { UpdateGlobkins(); });
    auto players = SystemHandlerExtension::GetEntitiesOfType<Controllers::PlayerCountryHandlerBase>(*systems);
    // A player handler is optional, unlike the upgrade costs. Without one no selection arrives by
    // event and the marks stay hidden.
    if (!players.empty())
        _connections += players.front()->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry* c)
                                                                           { PlayerCountrySelected(c); });
}

void GlobkinUpgradeVisual::Disable(PlanetSystem* /*planet*/)
{
    // Stops further updates only; marks already shown stay as they are.
    _connections.Clear();
    _countryChanged.Disconnect();
}

void GlobkinUpgradeVisual::PlayerCountrySelected(Countries::ICountry* country)
{
    // Done before the cast, so a null country, or one that sends no notices, does not leave the
    // previous country's subscription alive.
    _countryChanged.Disconnect();
    if (auto* notifier = dynamic_cast<Base::IChangeNotifier*>(country))
        _countryChanged =
            notifier->OnChanged().Subscribe([this](Base::IChangeNotifier* n) { PlayerCountryChanged(n); });
    _playerCountry = country;
}

void GlobkinUpgradeVisual::PlayerCountryChanged(Base::IChangeNotifier* changeNotifier)
{
    auto* country = dynamic_cast<Countries::ICountry*>(changeNotifier);
    if (!country) return;
    // Rebuilt from the country: a region the player has lost loses its mark with it.
    _playerRegions.clear();
    for (auto& region : country->Regions())
        _playerRegions.emplace(region->Key(), region.get());
}

bool GlobkinUpgradeVisual::CanUpgrade(const Countries::IRegion& region) const
{
    // The cheapest upgrade decides: being able to pay for one is enough. Before Init there is no
    // cost source and the answer is false.
    return _upgradeHandler && _upgradeHandler->CanPaySoft(_upgradeHandler->GetMinCost(region));
}

void GlobkinUpgradeVisual::SetPanelParent(engine::GameObject* panel, engine::GameObject* parent)
{
    engine::Transform& t = panel->Transform();
    // All three local values are overwritten below, so nothing of the mark's last place remains
    // and it takes on the scale of the globkin it hangs on.
    t.SetParent(&parent->Transform(), false);
    t.SetLocalPosition(glm::vec3(0.f));
    t.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    t.SetLocalScale(glm::vec3(1.f));
}

void GlobkinUpgradeVisual::UpdateGlobkins()
{
    // Hiding comes before the early return, so marks also vanish when there is no player country.
    for (auto& panel : _panels)
        if (panel) panel->SetActive(false);
    // A mark goes with a globkin that is destroyed; the pool then shrinks to what is left.
    std::erase_if(_panels, [](const engine::Ref<engine::GameObject>& p) { return !p; });
    if (!_playerCountry || _panels.empty()) return;

    auto capitalGlobkin = _capitalGlobkins->find(_playerCountry->Key());
    if (capitalGlobkin != _capitalGlobkins->end())
        if (engine::GameObject* place = MarkPlace(capitalGlobkin->second.Get()))
        {
            SetPanelParent(_panels[0].Get(), place);
            auto capital = _playerCountry->Capital();
            _panels[0]->SetActive(capital && CanUpgrade(*capital));
        }

    // Slot 0 stays reserved even if the capital has no globkin. Regions past the end of the pool
    // get no mark.
    size_t index = 1;
    for (PlanetChunkSystem::ChunkData* chunk : _chunkSystem->ActiveChunks())
    {
        if (index >= _panels.size()) break;
        if (!chunk || !chunk->Border) continue;
        const std::string& key = chunk->Border->Key();
        auto globkin = _regionGlobkins->find(key);
        auto region = _playerRegions.find(key);
        if (globkin == _regionGlobkins->end() || region == _playerRegions.end()) continue;
        // The cached pointer is compared with the country's current region before it is used, so
        // an entry for a region lost since the last change notice is skipped without being
        // dereferenced.
        if (_playerCountry->GetRegion(key).get() != region->second) continue;
        engine::GameObject* place = MarkPlace(globkin->second.Get());
        if (!place) continue;
        // The slot is taken whether or not the upgrade is affordable.
        SetPanelParent(_panels[index].Get(), place);
        // With a pool of 3 and player regions A, B and C in view in that order, A and B take slots
        // 1 and 2. If A is too expensive, only B shows a mark, and C gets none even if affordable.
        _panels[index]->SetActive(CanUpgrade(*region->second));
        ++index;
    }
}
} // namespace Tavrin::Gameplay::Planet
