/*
 * Serves balance values by id from a single data asset through static calls. GetValue asks
 * GetEntry, which takes the table from Asset and remembers in a shared Cache where it found an id.
 * The cache belongs to one engine and is emptied when a call finds another one current.
 */
#include "framework/economy/BalanceMaster.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Base
{
ENGINE_REGISTER(BalanceMaster, "Tavrin.Gameplay.Base.BalanceMaster")

namespace
{
struct Cache
{
    std::uint64_t Owner = 0;
    // Held weakly, so the cache does not keep the asset alive; once it has expired, Asset loads it
    // again.
    std::weak_ptr<BalanceMaster> Asset;
    std::unordered_map<std::string, std::pair<size_t, size_t>> Hash;
};
Cache& GetCache()
{
    static Cache cache;
    return cache;
}
} // namespace

void BalanceEntry::BindFields(engine::FieldReader& r)
{
    r.Field("id", id);
    r.Field("progression", progression);
}

void BalanceEntryGroup::BindFields(engine::FieldReader& r)
{
    r.Field("name", name);
    r.Field("entries", entries);
}

void BalanceMaster::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    // Tells a missing or non-array key from an empty list: GetEntry throws for the first and
    // returns null for the second.
    hasEntryGroups = r.Has("entryGroups") && r.Json()["entryGroups"].is_array();
    r.Field("entryGroups", entryGroups);
}

std::shared_ptr<BalanceMaster> BalanceMaster::Asset()
{
    Cache& c = GetCache();
    engine::Engine& e = engine::Engine::Current();
    if (c.Owner != e.Id())
    {
        c = Cache();
        c.Owner = e.Id();
    }
    if (auto a = c.Asset.lock()) return a;
    std::shared_ptr<BalanceMaster> a;
    try
    {
        a = e.GetAssets().Load<BalanceMaster>(PATH);
    }
    catch (const engine::AssetError&)
    {
        throw std::runtime_error("Balance file is not found!");
    }
    c.Asset = a;
    return a;
}

const BalanceEntry* BalanceMaster::GetEntry(const std::string& id)
{
    auto asset = Asset();
    if (!asset->hasEntryGroups) throw std::runtime_error("Entries array is null");
    Cache& c = GetCache();
    if (auto it = c.Hash.find(id); it != c.Hash.end())
        return &asset->entryGroups[it->second.first].entries[it->second.second];
    for (size_t g = 0; g < asset->entryGroups.size(); ++g)
        for (size_t i = 0; i < asset->entryGroups[g].entries.size(); ++i)
            if (asset->entryGroups[g].entries[i].id == id)
            {
                // Only hits are remembered, so an unknown id walks the whole table on each call.
                // Of duplicate ids the first in table order wins.
                c.Hash[id] = {g, i};
                return &asset->entryGroups[g].entries[i];
            }
    return nullptr;
}

float BalanceMaster::GetValue(const std::string& id, float x)
{
    const BalanceEntry* entry = GetEntry(id);
    if (!entry) throw std::runtime_error("Entry with id " + id + " is not found!");
    return entry->progression.GetValue(x);
}
} // namespace Tavrin::Gameplay::Base
