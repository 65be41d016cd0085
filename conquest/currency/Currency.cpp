/*
 * Implements amounts that cannot be set below zero, a hash that agrees with their equality, and
 * the lookup of a currency's display asset. The lookup loads the asset folder once it is needed
 * and keeps the results in a function-local cache tied to the running engine.
 */
#include "conquest/currency/Currency.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace Tavrin::Gameplay::Currency
{
ENGINE_REGISTER(Resource, "Tavrin.Gameplay.Currency.Resource")

void ResourceValue::SetValue(BigNumber v)
{
    value = std::move(v);
    if (value < 0.f) value.ToZero();
}

std::size_t ResourceValue::Hash() const
{
    // Below 1000 == compares whole amounts, so 1.2 and 1.4 are equal and must hash alike.
    float n = value.PrefixIndex() == 0 ? std::nearbyint(value.Number()) : value.Number();
    // The two zeros compare equal but differ in their bits, and the hash is built from the bits.
    if (n == 0.f) n = 0.f; // -0 and 0
    std::uint32_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    std::size_t h = std::hash<std::uint32_t>{}(bits);
    // The prefix is mixed in because the number alone is ambiguous: the same number under another
    // prefix is a different amount.
    h ^= std::hash<int>{}(value.PrefixIndex()) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<int>{}(int(resourceType)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

void Resource::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("resourceType", resourceType);
    r.Field("displayName", displayName);
    r.Field("singleSprite", singleSprite);
    r.Field("smallSprite", smallSprite);
    r.Field("mediumSprite", mediumSprite);
    r.Field("bigSprite", bigSprite);
    r.Field("glyphIndex", glyphIndex);
}

std::shared_ptr<Resource> Resource::GetResource(Currency::ResourceType type)
{
    struct Cache
    {
        std::uint64_t Owner = 0;
        std::vector<std::shared_ptr<Resource>> Resources;
        std::map<Currency::ResourceType, std::shared_ptr<Resource>> Queries;
    };
    static Cache cache;
    engine::Engine& e = engine::Engine::Current();
    // A different engine id empties the cache, so assets loaded under one engine are not handed
    // out under the next.
    if (cache.Owner != e.Id()) cache = Cache{e.Id(), {}, {}};
    if (auto it = cache.Queries.find(type); it != cache.Queries.end()) return it->second;
    if (cache.Resources.empty()) cache.Resources = e.GetAssets().LoadAll<Resource>(FOLDER);
    for (auto& r : cache.Resources)
        if (r->ResourceType() == type)
        {
            cache.Queries[type] = r;
            return r;
        }
    // A miss is not cached: the next call for this type searches again, and reloads the folder if
    // it yielded no assets.
    return nullptr;
}
} // namespace Tavrin::Gameplay::Currency
