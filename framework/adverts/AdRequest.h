#pragma once
// A rewarded-advert request: which feature asks, and what it grants once the request is served.
#include "engine/Event.h"

#include <functional>
#include <memory>
#include <string>

namespace Tavrin::SDK
{
class AdRequest
{
public:
    explicit AdRequest(std::string placementName) : PlacementName(std::move(placementName)) {}

    std::string PlacementName;
    // Set by the raiser after construction; may be left empty.
    std::function<void()> OnReward;

    // For the server of the request: grants the reward, if any was set.
    void Reward() const
    {
        if (OnReward) OnReward();
    }
};

// A feature that raises rewarded-advert requests.
class IRewardADRequestable
{
public:
    virtual ~IRewardADRequestable() = default;
    virtual engine::Event<const std::shared_ptr<AdRequest>&>& OnRewardADRequest() = 0;
};
} // namespace Tavrin::SDK
