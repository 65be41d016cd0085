#pragma once
// A designer's list of which gameplay code goes out under which analytics name. The event components
// carry the mapping themselves; nothing in the game reads this asset.
#include "engine/Assets.h"
#include "engine/Object.h"

#include <map>
#include <string>
#include <vector>

namespace Tavrin::SDK
{
struct EventCompliance
{
    std::string GameplayEventCode;
    std::string AnalyticCode;
    void BindFields(engine::FieldReader& r);
};

class AnalyticEventCodes : public engine::DataAsset
{
    ENGINE_TYPE(AnalyticEventCodes, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    std::map<std::string, std::string> EventCompliances() const;

    std::vector<EventCompliance> events;
};

// An empty marker of the scene.
class AnalyticEventDispatcher : public engine::Component
{
    ENGINE_TYPE(AnalyticEventDispatcher, engine::Component)
};
} // namespace Tavrin::SDK
