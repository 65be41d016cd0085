/*
 * Stages a battle on the globe in three steps driven by events. A territory change request clones
 * a figure for each side and records the armies as they stand; the change itself hands the figures
 * to a fight cutscene, stores a Battle under a new id and raises a timed action carrying that id.
 * When the action completes, the battle is taken out by id, the hidden region is shown again and,
 * if the player took part, the result is selected and presented. The pending pair and its snapshot
 * are shared members, so just one announced battle can wait for its change at a time.
 */
#include "world/battles/BattleVisual.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "framework/runtime/SystemHandler.h"
#include "world/buildings/BuildingsView.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/globkins/GlobkinView.h"
#include "world/model/CountryExceptor.h"
#include "world/model/PlayerCountryContract.h"
#include "world/model/UnitLoader.h"
#include "world/planet/AutoConquer.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(BattleVisual, "Tavrin.Gameplay.Planet.BattleVisual")

using Cutscenes::CutsceneType;

namespace
{
// A null country counts as not blacklisted, so the callers test for null first.
bool Blacklisted(const Countries::ICountry* country)
{
    return country && Countries::CountryExceptor::IsBlacklisted(*country);
}
} // namespace

void BattleVisual::BindFields(engine::FieldReader& r)
{
    r.Field("_playerCutsceneType", _playerCutsceneType);
    r.Field("_winLosePanel", _winLosePanel);
    r.Field("_fightCutscene", _fightCutscene);
    r.Field("_informationPicture", _informationPicture);
    r.Field("_globkinScale", _globkinScale);
    r.Field("_aiBattleTime", _aiBattleTime);
    r.Field("_playerBattleTime", _playerBattleTime);
    r.Field("_battleText", _battleText);
    r.Field("_battleProgressText", _battleProgressText);
}

void BattleVisual::Init(PlanetSystem* planet)
{
    // Dropping the old subscriptions and battles first lets Init run again without handlers firing
    // twice.
    _connections.Clear();
    _currentBattles.clear();
    _battlesById.clear();
    _planet = planet;
    if (SystemHandler* systems = planet->Systems())
    {
        // The player's host initialises after the planet: search the lists.
        auto found =
            SystemHandlerExtension::GetEntitiesOfType<Controllers::PlayerCountryHandlerBase>(*systems);
        if (!found.empty())
            _connections +=
                found.front()->OnPlayerCountrySelected.Subscribe([this](Country* c) { _playerCountry = c; });
    }
    _countryHandler = planet->GetEntityComponent<CountryHandler>();
    _connections += _countryHandler->OnRegionTerritoryChangeRequest.Subscribe(
        [this](Region* ar, Region* dr, Country* ac, Country* dc)
        { RegionTerritoryChangeRequest(ar, dr, ac, dc); });
    _connections += _countryHandler->OnRegionTerritoryChanged.Subscribe([this](Country* c, Region* r)
                                                                        { RegionTerritoryChanged(c, r); });
    _connections += _countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float angle)
                                                                { RegionSelected(c, r, angle); });
    // These four components are optional: the pointers are nulled first so nothing from an earlier
    // Init remains, and each use tests for null. CountryHandler is used without such a test, so
    // the planet must have one.
    _autoConquer = nullptr;
    planet->TryGetEntityComponent(_autoConquer);
    _globkins = nullptr;
    _globkinView = nullptr;
    _buildingsView = nullptr;
    planet->TryGetEntityComponent(_globkins);
    planet->TryGetEntityComponent(_globkinView);
    planet->TryGetEntityComponent(_buildingsView);
}

// Null without a rig or without a cutscene system on it; callers must test the result.
Cutscenes::CutsceneSystem* BattleVisual::Runner()
{
    // The rig initialises after the planet, so it is asked at use.
    Cutscenes::CutsceneSystem* runner = nullptr;
    if (auto* rig = CameraRig::Find(_planet)) rig->TryGetEntityComponent(runner);
    return runner;
}

// Gives one entry per known unit type, in UnitLoader's order, with the levels of the region's
// armies of that type added up. Two armies of one type at levels 3 and 4 give 7; a type the region
// lacks still gets an entry with 0.
BattleVisual::ArmyCounts BattleVisual::GetArmyData(const Region& region) const
{
    ArmyCounts out;
    for (auto& asset : Utils::UnitLoader::ArmyData())
    {
        int total = 0;
        for (auto& army : region.Armies())
            if (army && army->Key() == asset->Key()) total += army->Level();
        out.emplace_back(asset->Key(), total);
    }
    return out;
}

// Copies a country's capital figure and places it at the given region. Returns null without a
// globkin handler or a capital figure, which the caller takes as a reason to drop the whole pair.
engine::GameObject* BattleVisual::CloneCapitalGlobkin(const Country& country, const Region& at)
{
    if (!_globkins) return nullptr;
    SphereObject* capital = _globkins->GetCapitalGlobkinTransform(country.Key());
    SphereObject* small = nullptr;
    try
    {
        // A throwing lookup means the region has no figure of its own; the clone then goes to the
        // region's middle position instead.
        small = _globkins->GetRegionGlobkinTransform(at.Key());
    }
    catch (const std::exception&)
    {
        small = nullptr;
    }
    if (!capital) return nullptr;
    engine::GameObject& original = capital->Owner();
    engine::Transform* parent = original.Transform().Parent();
    // The clone gets the same parent as the original, so the local position and rotation set below
    // are read in that parent's space.
    engine::GameObject* clone = _planet->GetEngine().Clone(original, parent ? &parent->Object() : nullptr);
    clone->SetName(original.Name() + "_FIGHT");
    // The clone and its direct children are switched on whatever state the original was in, so a
    // hidden capital figure still gives a visible fighter.
    clone->SetActive(true);
    for (int i = 0; i < clone->Transform().ChildCount(); ++i)
        clone->Transform().GetChild(i).Object().SetActive(true);
    // The copy is made from the template: it takes the country's paint from the live globkin.
    auto* from = original.GetComponentInChildren<engine::render::MeshRenderer>(true);
    auto* to = clone->GetComponentInChildren<engine::render::MeshRenderer>(true);
    if (from && to) to->Materials = from->Materials;
    engine::Transform& t = clone->Transform();
    if (small)
    {
        t.SetLocalPosition(small->Transform().LocalPosition());
        t.SetLocalRotation(small->Transform().LocalRotation());
    }
    else
        t.SetLocalPosition(at.MiddlePosition());
    t.SetLocalScale(glm::vec3(_globkinScale));
    return clone;
}

// Prepares the pair and takes the snapshot before the outcome is known. RegionTerritoryChanged
// relies on it, because by then the army levels may have changed.
void BattleVisual::RegionTerritoryChangeRequest(Region* attackerRegion, Region* defenderRegion,
                                                Country* attackerCountry, Country* defenderCountry)
{
    // With AUTO_CONQUER on, both territory handlers return at once, so those conquests leave no
    // figures, cutscenes or battles here.
    if (_autoConquer && _autoConquer->AUTO_CONQUER) return;
    if (!attackerRegion || !defenderRegion || !attackerCountry || !defenderCountry) return;
    if (Blacklisted(attackerCountry) || Blacklisted(defenderCountry) || !defenderRegion->Explored()) return;
    defenderCountry->Capital();
    engine::Engine& engine = _planet->GetEngine();
    // A newer announcement replaces an unused pair.
    if (_attackerGlobkin) engine.Destroy(_attackerGlobkin.Get());
    if (_defenderGlobkin) engine.Destroy(_defenderGlobkin.Get());
    // Both figures are placed at the defender's region, since the fight is shown there.
    _defenderGlobkin = CloneCapitalGlobkin(*defenderCountry, *defenderRegion);
    _attackerGlobkin = CloneCapitalGlobkin(*attackerCountry, *defenderRegion);
    // Half a pair is useless: the one that was made is destroyed and both references are cleared,
    // so RegionTerritoryChanged takes its path without figures.
    if (!_defenderGlobkin || !_attackerGlobkin)
    {
        if (_attackerGlobkin) engine.Destroy(_attackerGlobkin.Get());
        if (_defenderGlobkin) engine.Destroy(_defenderGlobkin.Get());
        _attackerGlobkin = nullptr;
        _defenderGlobkin = nullptr;
        return;
    }
    // The attacker's counts come from its capital and the defender's from the contested region,
    // while the result rows below come from the attacking region.
    _attackerArmyData = GetArmyData(*attackerCountry->Capital());
    _defenderArmyData = GetArmyData(*defenderRegion);
    _attackerCountry = attackerCountry;
    _defenderCountry = defenderCountry;
    _defenderRegion = defenderRegion;
    _countryHandler->Deselect();
    _resultData.clear();
    // Rows and armies are filled in the same order, so RegionTerritoryChanged can pair them by
    // index. For now each row's amount is the level before the fight.
    _attackerArmies = attackerRegion->Armies();
    for (auto& army : _attackerArmies)
    {
        // Stays empty for an army whose key is not among the known unit types.
        std::string glyph;
        for (auto& asset : Utils::UnitLoader::ArmyData())
            if (asset->Key() == army->Key()) glyph = asset->GlyphSprite();
        _resultData.emplace_back(army->Level(), glyph, army->Key());
    }
}

// Turns the prepared pair into a running battle. Without a pair, as after a request for an
// unexplored region, it starts a cutscene with no object and records no battle.
void BattleVisual::RegionTerritoryChanged(Country* country, Region* region)
{
    if (_autoConquer && _autoConquer->AUTO_CONQUER) return;
    if (!region || !country || Blacklisted(country)) return;
    Cutscenes::CutsceneSystem* runner = Runner();
    if (!_defenderGlobkin || !_defenderRegion)
    {
        if (runner) runner->StartCutscene(nullptr, CutsceneType::ANIMATION, {}, {});
        return;
    }
    const std::string defenderKey = _defenderRegion->Key();
    // The region's own figure and buildings make way for the fighters; ShowRegion brings them back
    // when the battle completes.
    if (_globkins) _globkins->SetActiveGlobkin(defenderKey, int(GlobkinActiveCondition::NOT_BATTLE), false);
    if (_buildingsView) _buildingsView->SetActiveRegionBuidlings(defenderKey, false);
    _defenderGlobkin->Transform().SetParent(nullptr, true);
    _defenderGlobkin->SetActive(true);
    _attackerGlobkin->SetActive(true);

    // A battle without the player gets its own duration and is always of type ANIMATION; the
    // configured cutscene type applies only when the player attacks or defends.
    const bool playerTakesPart =
        _playerCountry && (_playerCountry == _attackerCountry || _playerCountry == _defenderCountry);
    const float time = playerTakesPart ? _playerBattleTime : _aiBattleTime;
    const CutsceneType type = playerTakesPart ? _playerCutsceneType : CutsceneType::ANIMATION;

    auto battle = std::make_shared<Battle>();
    // The battle stores keys instead of pointers, so BattleCompleted can look up who owns a region
    // by then.
    battle->DefenderRegion = defenderKey;
    battle->DefenderCountry = _defenderCountry->Key();
    battle->AttackerCountry = _attackerCountry->Key();
    battle->ResultRegion = region->Key();
    battle->WinnerCountry = country->Key();
    battle->ResultData = _resultData;
    // Turns the level before the fight into the change: an army that went from 10 to 7 gets 7 - 10
    // = -3. The second bound guards against an army list shorter than the rows.
    for (size_t i = 0; i < battle->ResultData.size() && i < _attackerArmies.size(); ++i)
        battle->ResultData[i].Amount = _attackerArmies[i]->Level() - battle->ResultData[i].Amount;

    // Local pointers keep the figures reachable after the members are cleared. Were the members
    // kept, the next RegionTerritoryChangeRequest would destroy figures still fighting.
    engine::GameObject* attackerGlobkin = _attackerGlobkin.Get();
    engine::GameObject* defenderGlobkin = _defenderGlobkin.Get();
    // The pair belongs to the cutscene from here on.
    _attackerGlobkin = nullptr;
    _defenderGlobkin = nullptr;
    // Cleared so that a later change without its own request cannot reuse this region.
    _defenderRegion = nullptr;
    const bool attackerWon = country == _attackerCountry;
    if (runner && _fightCutscene)
    {
        Cutscenes::CutsceneArgs args{_attackerArmyData, _defenderArmyData, attackerWon,
                                     attackerGlobkin,   defenderGlobkin,   time};
        auto objects = runner->StartCutscene(_fightCutscene.Get(), type, {}, args);
        // The cutscene is remembered only if the first returned object holds one; otherwise
        // BattleCompleted has nothing to stop.
        if (objects && !objects->empty())
            if (auto* cutscene = std::any_cast<Cutscenes::Cutscene*>(&objects->front()))
                battle->Cutscene = *cutscene;
    }
    else
    {
        // Nothing to play them in: the figures go at once.
        _planet->GetEngine().Destroy(attackerGlobkin);
        _planet->GetEngine().Destroy(defenderGlobkin);
        if (runner) runner->StartCutscene(nullptr, CutsceneType::ANIMATION, {}, {});
    }

    const int id = _nextBattleId++;
    _battlesById[id] = battle;
    if (_onTimeActionRequest.ListenerCount() > 0)
    {
        engine::Value::Map data{{"Id", id},
                                {"DefenderRegion", battle->DefenderRegion},
                                {"ResultRegion", battle->ResultRegion},
                                {"DefenderCountry", battle->DefenderCountry},
                                {"AttackerCountry", battle->AttackerCountry},
                                {"WinnerCountry", battle->WinnerCountry}};
        // The action runs for the same time as was passed to the cutscene, and carries only the id
        // by which BattleCompleted finds the battle.
        _onTimeActionRequest.Raise(std::make_shared<TimeActions::TimeAction>(
            TIME_ACTION_TYPE, time, [this](TimeActions::TimeAction& a) { BattleCompleted(a); },
            engine::Value(std::move(data))));
    }
    _currentBattles.push_back(battle);
}

// Removes the battle as it returns it, so a second completion with the same id gets null and does
// nothing.
std::shared_ptr<BattleVisual::Battle> BattleVisual::TakeBattle(int id)
{
    auto it = _battlesById.find(id);
    if (it == _battlesById.end()) return nullptr;
    auto battle = it->second;
    _battlesById.erase(it);
    return battle;
}

// Undoes the hiding done in RegionTerritoryChanged.
void BattleVisual::ShowRegion(const std::string& regionKey)
{
    if (_globkins) _globkins->SetActiveGlobkin(regionKey, int(GlobkinActiveCondition::NOT_BATTLE), true);
    // Only built levels show, as everywhere else.
    if (_buildingsView) _buildingsView->RefreshRegionBuildings(regionKey);
}

void BattleVisual::BattleCompleted(TimeActions::TimeAction& action)
{
    const engine::Value* id = action.Data().Find("Id");
    std::shared_ptr<Battle> battle = id ? TakeBattle(id->AsInt()) : nullptr;
    if (!battle) return;
    // Removes every current battle with this result region, after which RegionSelected no longer
    // reports them as being fought.
    std::erase_if(_currentBattles, [&](auto& b) { return b->ResultRegion == battle->ResultRegion; });
    ShowRegion(battle->DefenderRegion);

    // An empty key stands for no chosen country and skips the selection, the panel and the
    // completion notice.
    const std::string player = _playerCountry ? _playerCountry->Key() : std::string();
    auto select = [this](const std::string& regionKey)
    {
        // By the region's owner now: it may have changed hands during the countdown.
        for (Country* c : _countryHandler->Countries())
            if (c->GetRegion(regionKey))
            {
                _countryHandler->SelectCountryAndRegion(c->Key(), regionKey);
                return;
            }
    };
    if (!player.empty())
    {
        UI::WinLosePanelBase* panel = _winLosePanel.Get();
        // Winning is tested first, for either role; the branches after it are thus lost attacks
        // and lost defences. A battle between two other countries matches none of them and changes
        // no selection.
        if (battle->WinnerCountry == player)
        {
            // A won attack shows the won region, a held defence the defended one.
            select(battle->AttackerCountry == player ? battle->ResultRegion : battle->DefenderRegion);
            if (panel) panel->Show(&battle->ResultData, true);
        }
        else if (battle->AttackerCountry == player)
        {
            // After a lost attack the selection returns to the player's capital; without one
            // nothing is selected, but the panel still shows.
            if (auto capital = _playerCountry->Capital()) select(capital->Key());
            if (panel) panel->Show(&battle->ResultData, false);
        }
        else if (battle->DefenderCountry == player)
        {
            select(battle->DefenderRegion);
            if (panel) panel->Show(&battle->ResultData, false);
        }
    }
    // Runs for the player's attacks, won or lost, but not for defences. The event is raised even
    // when there is no runner or cutscene to stop.
    if (!player.empty() && battle->AttackerCountry == player)
    {
        if (Cutscenes::CutsceneSystem* runner = Runner())
            if (Cutscenes::Cutscene* cutscene = battle->Cutscene.Get()) runner->StopCurrentCutscene(cutscene);
        OnBattleVisualCompleted.Raise();
    }
}

// Selecting a region that is being fought over asks for the battle notice, whose callback clears
// the selection. The first matching battle is enough, so at most one notice is raised.
void BattleVisual::RegionSelected(Country* /*country*/, Region* region, float /*angle*/)
{
    if (!region) return;
    for (auto& battle : _currentBattles)
        if (battle->DefenderRegion == region->Key())
        {
            OnInformationRequest.Raise(_battleText, _battleProgressText, _informationPicture,
                                       [this] { _countryHandler->Deselect(); });
            return;
        }
}
} // namespace Tavrin::Gameplay::Planet
