#pragma once
// The balance table: named groups of entries, each an id with its progression, read by id.
#include "engine/Assets.h"
#include "framework/economy/Progression.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tavrin::Gameplay::Base
{
struct BalanceEntry
{
    std::string id;
    Progression progression;
    const std::string& ID() const { return id; }
    const Tavrin::Gameplay::Base::Progression& GetProgression() const { return progression; }
    void BindFields(engine::FieldReader& r);
};

struct BalanceEntryGroup
{
    std::string name;
    std::vector<BalanceEntry> entries;
    const std::vector<BalanceEntry>& Entries() const { return entries; }
    void BindFields(engine::FieldReader& r);
};

class BalanceMaster : public engine::DataAsset
{
    ENGINE_TYPE(BalanceMaster, engine::DataAsset)
public:
    static constexpr const char* PATH = "Balance/BalanceMaster";
    void BindFields(engine::FieldReader& r) override;

    // Null when no group holds the id. Throws "Balance file is not found!" without the asset.
    static const BalanceEntry* GetEntry(const std::string& id);
    // Throws "Entry with id " + id + " is not found!" for an unknown id.
    static float GetValue(const std::string& id, float x);

    std::vector<BalanceEntryGroup> entryGroups;
    bool hasEntryGroups = false;

private:
    static std::shared_ptr<BalanceMaster> Asset();
};
} // namespace Tavrin::Gameplay::Base
