#pragma once
// Decides when an interstitial is due: every few player fights, and when a countdown that runs only in
// white-listed game states ends. It raises OnInterstitialRequested; the interstitial offer turns that
// into a pop-up and calls ShowInterstitial. Nothing is saved but the total of shown interstitials.
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"

#include <string>
#include <vector>

namespace Tavrin::GameStates
{
class GameStateHandler;
}

namespace Tavrin::SDK
{
class ADSInterstitialManager : public IEntityComponentInit, public IEntityComponentUpdate
{
    ENGINE_TYPE(ADSInterstitialManager, engine::Reflected)
public:
    static constexpr const char* INTERS_KEY = "inters";
    static constexpr const char* PLACEMENT = "on_map_interstitial";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Update(float delta, EntitySystem* entitySystem) override;

    void ShowInterstitial();
    void SetCheatMode(bool mode) { _cheatMode = mode; }
    // Restarts the countdown (every rewarded advert watched to the end); the count is not used.
    void Reset(int count);
    void EventTriggered(const std::string& code, const Tavrin::Gameplay::EventArgs& args);

    float Timer() const { return _timer; }
    int NextAdvertiseFight() const { return _nextAdvertiseFight; }
    bool InWhiteListedState() const;

    engine::Event<> OnInterstitialRequested;
    engine::Event<int> OnInterstitialShown;

    bool _onEndFightCutscene = false;
    int _startAdvertiseShowFights = 0;
    int _advertiseShowPeriod = 1;
    float _adTimer = 180;
    std::vector<std::string> _whiteListStates;
    std::vector<std::string> _exceptionTimerSubStates;

private:
    void RequestInterstitial();

    Tavrin::GameStates::GameStateHandler* _gameStateHandler = nullptr;
    int _nextAdvertiseFight = 0;
    float _timer = 0;
    bool _cheatMode = false;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::SDK
