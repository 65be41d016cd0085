/*
 * Requests from all features found at Initialize arrive in CallReward_Internal, which makes them
 * current and passes them to UseSkip or WatchAD. UseSkip pays with tickets and falls back to
 * WatchAD when the payment fails. WatchAD hands the request to the advert layer, and
 * OnRewardedFinished grants the reward and counts the advert. _currentAdRequest is what the panel
 * buttons act on, while _pendingAdvert marks the advert still running and blocks a second one.
 */
#include "services/gameads/RewardADManager.h"

#include "conquest/currency/Wallet.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"
#include "screens/dialogs/AdvertPanels.h"
#include "services/adverts/AdsManager.h"

namespace Tavrin::SDK
{
ENGINE_REGISTER(RewardADManager, "Tavrin.SDK.RewardADManager")

using Tavrin::Gameplay::Currency::ResourceType;
using Tavrin::Gameplay::Currency::Wallet;

void RewardADManager::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_adSkipPanel", _adSkipPanel);
    r.Field("_skipPrice", _skipPrice);
    r.Field("_loadingPanel", _loadingPanel);
}

void RewardADManager::Initialize(EntitySystem* entitySystem)
{
    _instigator = &entitySystem->Owner();
    if (auto* panel = _adSkipPanel.Get()) panel->Initialize([this] { UseSkip(); }, [this] { WatchAD(); });
    if (SystemHandler* systems = entitySystem->Systems())
        for (IRewardADRequestable* feature :
             SystemHandlerExtension::GetEntitiesOfType<IRewardADRequestable>(*systems))
            _requests += feature->OnRewardADRequest().Subscribe(
                [this](const std::shared_ptr<AdRequest>& request) { CallReward_Internal(request); });
}

void RewardADManager::CallReward_Internal(const std::shared_ptr<AdRequest>& adRequest)
{
    if (!adRequest) return;
    _currentAdRequest = adRequest;
    Wallet* wallet = Wallet::Instance();
    if (wallet && wallet->IsEnough(ResourceType::Advertise_skip, _skipPrice))
        UseSkip();
    else
        WatchAD();
}

void RewardADManager::UseSkip()
{
    if (!_currentAdRequest) return;
    Wallet* wallet = Wallet::Instance();
    if (!wallet || !wallet->Spend(ResourceType::Advertise_skip, _skipPrice))
    {
        // Not enough tickets by now: the advert is the other way to earn the reward.
        WatchAD();
        return;
    }
    HideSkipPanel();
    // Taken out of the member before the reward is granted: a second UseSkip then finds nothing to
    // pay for, and a request raised from inside Reward() is not wiped afterwards.
    const std::shared_ptr<AdRequest> request = std::move(_currentAdRequest);
    _currentAdRequest = nullptr;
    request->Reward();
}

void RewardADManager::WatchAD()
{
    if (!_currentAdRequest) return;
    const std::shared_ptr<AdRequest> request = _currentAdRequest;
    // Checked before the panels are touched, so a refusal leaves them as they are. Cheat mode
    // skips the check because it shows no advert.
    if (!_cheatMode && _pendingAdvert)
    {
        engine::Log::Warning("A rewarded advert for \"" + _pendingAdvert->PlacementName +
                             "\" is still showing; the request for \"" + request->PlacementName +
                             "\" is refused");
        // The refused request was already made current by CallReward_Internal, so the running one
        // is put back in its place.
        _currentAdRequest = _pendingAdvert;
        return;
    }
    HideSkipPanel();
    ShowLoading(true);
    if (_cheatMode)
    {
        // Granted without an advert, so neither the saved total nor OnRewardShown changes.
        request->Reward();
        ShowLoading(false);
        return;
    }
    // Set before the call, so that a callback arriving while ShowRewarded is still running finds
    // its request here and can clear it.
    _pendingAdvert = request;
    // Bound to this request: a later one does not redirect the reward.
    const auto result = Brimlet::AdsManager::ShowRewarded(
        _instigator.Get(), [this, request](bool watched) { OnRewardedFinished(request, watched); },
        request->PlacementName);
    if (result == Brimlet::AdsManager::EResultCode::OK) return;
    // Left set, this would have every later advert refused. The comparison keeps a different
    // request, started in the meantime, from being cleared.
    if (_pendingAdvert == request) _pendingAdvert = nullptr;
    ShowLoading(false);
}

void RewardADManager::OnRewardedFinished(const std::shared_ptr<AdRequest>& request, bool watched)
{
    // Cleared ahead of Reward(), so a reward that leads straight to another advert request is not
    // refused.
    if (_pendingAdvert == request) _pendingAdvert = nullptr;
    if (watched)
    {
        if (request) request->Reward();
        auto& prefs = engine::GamePrefs::Get();
        const int total = prefs.GetInt(REWARD_ADS_KEY, 0) + 1;
        prefs.SetInt(REWARD_ADS_KEY, total);
        OnRewardShown.Raise(total);
    }
    ShowLoading(false);
}

// Only an open panel is closed: closing raises the menu event, which moves the game state.
void RewardADManager::HideSkipPanel()
{
    if (auto* panel = _adSkipPanel.Get(); panel && panel->Owner().ActiveSelf()) panel->Hide();
}

void RewardADManager::ShowLoading(bool show)
{
    auto* panel = _loadingPanel.Get();
    if (!panel) return;
    if (show)
        panel->Show();
    else if (panel->Owner().ActiveSelf())
        panel->Hide();
}
} // namespace Tavrin::SDK
