/*
 * Two triggers lead to RequestInterstitial: EventTriggered, fed by the first gameplay event bus,
 * compares the fight count with a moving threshold, and Update runs _timer down while the game
 * state allows it. Both restart _timer, so a fight-based request pushes the timed one back, while
 * a timed one leaves _nextAdvertiseFight alone. Initialize has to run first, as it fills _timer,
 * the threshold and the state handler. ShowInterstitial then shows the advert, counts it and
 * restarts the countdown.
 */
#include "services/gameads/ADSInterstitialManager.h"

#include "engine/Fields.h"
#include "engine/storage/GamePrefs.h"
#include "framework/events/GlobalEventStatistics.h"
#include "framework/states/GameStateHandler.h"
#include "services/adverts/AdsManager.h"
#include "services/gameads/RewardADManager.h"
#include "services/network/InternetConnectivityChecker.h"

#include <algorithm>
#include <any>

namespace Tavrin::SDK
{
ENGINE_REGISTER(ADSInterstitialManager, "Tavrin.SDK.ADSInterstitialManager")

namespace
{
int FightCount()
{
    return Tavrin::Gameplay::GlobalEventStatistics::PlayerFightsCount();
}

bool Listed(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

void ADSInterstitialManager::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_onEndFightCutscene", _onEndFightCutscene);
    r.Field("_startAdvertiseShowFights", _startAdvertiseShowFights);
    r.Field("_advertiseShowPeriod", _advertiseShowPeriod);
    r.Field("_adTimer", _adTimer);
    r.Field("_whiteListStates", _whiteListStates);
    r.Field("_exceptionTimerSubStates", _exceptionTimerSubStates);
}

void ADSInterstitialManager::Initialize(EntitySystem* entitySystem)
{
    _timer = _adTimer;
    SystemHandler* systems = entitySystem->Systems();
    // Without systems the list is empty and no bus is subscribed to, which leaves the countdown as
    // the trigger.
    auto buses = systems
                     ? SystemHandlerExtension::GetEntitiesOfType<Tavrin::Gameplay::GameplayEventBus>(*systems)
                     : std::vector<Tavrin::Gameplay::GameplayEventBus*>{};
    if (!buses.empty())
        _connections += buses.front()->OnEventTriggered.Subscribe(
            [this](const std::string& code, const Tavrin::Gameplay::EventArgs& args)
            { EventTriggered(code, args); });
    _gameStateHandler = entitySystem->GetEntityComponent<Tavrin::GameStates::GameStateHandler>(true);
    // Counted from the fights already fought: with 4 fights and a period of 3, the first
    // fight-based request is due at 7.
    _nextAdvertiseFight = FightCount() + _advertiseShowPeriod;
    RewardADManager* rewards = nullptr;
    if (entitySystem->TryGetEntityComponent(rewards, true))
        _connections += rewards->OnRewardShown.Subscribe([this](int count) { Reset(count); });
}

// Missing state data, no sub_state entry, or one that is not a std::string all leave a listed
// state valid; only a string found in _exceptionTimerSubStates rules it out.
bool ADSInterstitialManager::InWhiteListedState() const
{
    if (!_gameStateHandler || !Listed(_whiteListStates, _gameStateHandler->CurrentState())) return false;
    const Tavrin::GameStates::StateData* data = _gameStateHandler->CurrentStateData();
    if (!data) return true;
    const auto it = data->find("sub_state");
    if (it == data->end()) return true;
    const auto* subState = std::any_cast<std::string>(&it->second);
    return !(subState && Listed(_exceptionTimerSubStates, *subState));
}

void ADSInterstitialManager::Update(float delta, EntitySystem*)
{
    if (!InWhiteListedState()) return;
    // Too few fights freeze the countdown instead of letting it run out, since this returns before
    // delta is taken off.
    if (FightCount() < _startAdvertiseShowFights) return;
    _timer -= delta;
    if (_timer > 0) return;
    RequestInterstitial();
    _timer = _adTimer;
}

void ADSInterstitialManager::EventTriggered(const std::string& code, const Tavrin::Gameplay::EventArgs&)
{
    if (code != (_onEndFightCutscene ? "player_fight_cutscene_end" : "player_fight")) return;
    const int fights = FightCount();
    if (fights < _startAdvertiseShowFights || fights < _nextAdvertiseFight) return;
    // Both limits move before the request goes out, so one that RequestInterstitial drops still
    // uses up its turn: at 7 fights with a period of 3 the next is due at 10.
    _timer = _adTimer;
    _nextAdvertiseFight = fights + _advertiseShowPeriod;
    RequestInterstitial();
}

void ADSInterstitialManager::RequestInterstitial()
{
    if (_cheatMode) return;
    InternetConnectivityChecker* checker = InternetConnectivityChecker::Instance();
    // Having no checker counts as being online.
    if (checker && !checker->CheckInternetConnection()) return;
    OnInterstitialRequested.Raise();
}

void ADSInterstitialManager::ShowInterstitial()
{
    using Ads = Brimlet::AdsManager;
    const Ads::EResultCode result = Ads::ShowInter(PLACEMENT);
    // ADS_FREE counts as shown too, so it also raises the saved total and the event.
    if (result == Ads::EResultCode::OK || result == Ads::EResultCode::ADS_FREE)
    {
        auto& prefs = engine::GamePrefs::Get();
        const int total = prefs.GetInt(INTERS_KEY, 0) + 1;
        prefs.SetInt(INTERS_KEY, total);
        OnInterstitialShown.Raise(total);
    }
    // Restarted whatever the result, so a failed show also waits a full _adTimer before the next
    // timed request.
    _timer = _adTimer;
}

void ADSInterstitialManager::Reset(int)
{
    _timer = _adTimer;
}
} // namespace Tavrin::SDK
