#pragma once
// Shows a battle on the globe: clones the two capitals' globkins onto the contested region when a battle
// is announced, plays the fight cutscene for the battle time once the territory notice ends it, and when
// its countdown ends restores the region, selects a region for the player and shows the result panel.
//
// Each battle keeps its own result rows, so the panel shows the battle that ended; after the player's
// own attack it stops the cutscene and raises OnBattleVisualCompleted.
#include "engine/Event.h"
#include "framework/cutscenes/CutsceneSystem.h"
#include "framework/timeactions/TimeAction.h"
#include "framework/ui/WinLosePanelBase.h"
#include "world/model/Interfaces.h"
#include "world/planet/PlanetComponents.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class AutoConquer;
class CountryHandler;
class GlobkinHandler;
class GlobkinView;
class BuildingsView;

class BattleVisual : public IPlanetComponentInit, public TimeActions::ITimeActionSystem
{
    ENGINE_TYPE(BattleVisual, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    using ArmyCounts = std::vector<std::pair<std::string, int>>;
    static constexpr const char* TIME_ACTION_TYPE = "battle";

    struct Battle
    {
        std::string DefenderRegion, ResultRegion, DefenderCountry, AttackerCountry, WinnerCountry;
        engine::Ref<Cutscenes::Cutscene> Cutscene;
        // The attacker capital's level changes, per army slot (a loss is negative).
        std::vector<UIUnitData> ResultData;
    };

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void RegionTerritoryChangeRequest(Region* attackerRegion, Region* defenderRegion,
                                      Country* attackerCountry, Country* defenderCountry);
    void RegionTerritoryChanged(Country* country, Region* region);
    void RegionSelected(Country* country, Region* region, float angle);
    void BattleCompleted(TimeActions::TimeAction& action);
    ArmyCounts GetArmyData(const Region& region) const;

    // Countdown owner: a battle being shown is not resumed after a restart.
    void Load(TimeActions::TimeActionList&) override {}
    void UpdateData(TimeActions::TimeActionList&) override {}
    engine::Event<std::shared_ptr<TimeActions::TimeAction>>& OnTimeActionRequest() override
    {
        return _onTimeActionRequest;
    }
    std::string TimeActionType() const override { return TIME_ACTION_TYPE; }

    const std::vector<std::shared_ptr<Battle>>& CurrentBattles() const { return _currentBattles; }
    engine::Event<> OnBattleVisualCompleted;
    // The information panel's request while a battle is shown on the tapped region: header, message,
    // picture and the close action. The screens layer shows it.
    engine::Event<const std::string&, const std::string&, const std::string&, std::function<void()>>
        OnInformationRequest;

    // Scene data.
    Cutscenes::CutsceneType _playerCutsceneType = Cutscenes::CutsceneType::CAMERA_LOCK;
    engine::Ref<UI::WinLosePanelBase> _winLosePanel;
    engine::Ref<Cutscenes::Cutscene> _fightCutscene;
    std::string _informationPicture;
    float _globkinScale = 0.04f;
    float _aiBattleTime = 3;
    float _playerBattleTime = 5;
    std::string _battleText = "War never changes...";
    std::string _battleProgressText = "This region looks very troubled right now. Better leave them alone.";

private:
    Cutscenes::CutsceneSystem* Runner();
    engine::GameObject* CloneCapitalGlobkin(const Country& country, const Region& at);
    void ShowRegion(const std::string& regionKey);
    std::shared_ptr<Battle> TakeBattle(int id);
    Country* PlayerCountry() const { return _playerCountry; }

    std::vector<std::shared_ptr<Battle>> _currentBattles;
    std::map<int, std::shared_ptr<Battle>> _battlesById;
    int _nextBattleId = 1;
    Country* _playerCountry = nullptr;
    Country* _attackerCountry = nullptr;
    Country* _defenderCountry = nullptr;
    Region* _defenderRegion = nullptr;
    ArmyCounts _attackerArmyData, _defenderArmyData;
    std::vector<UIUnitData> _resultData;
    std::vector<std::shared_ptr<Countries::IArmy>> _attackerArmies;
    engine::Ref<engine::GameObject> _attackerGlobkin, _defenderGlobkin;
    PlanetSystem* _planet = nullptr;
    CountryHandler* _countryHandler = nullptr;
    AutoConquer* _autoConquer = nullptr;
    GlobkinHandler* _globkins = nullptr;
    GlobkinView* _globkinView = nullptr;
    BuildingsView* _buildingsView = nullptr;
    engine::Event<std::shared_ptr<TimeActions::TimeAction>> _onTimeActionRequest;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Planet
