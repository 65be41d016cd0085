/*
 * Keeps the process-wide tables of type records and creates objects from them by name. Add files
 * each record under its full and short names and in registration order; Find, Create and All read
 * those tables back. Only pointers are stored, so a record must live as long as the tables are
 * used, as function-local statics do.
 */
#include "engine/TypeInfo.h"

#include <map>
#include <stdexcept>

namespace engine
{
namespace
{
struct Tables
{
    std::map<std::string, const TypeInfo*, std::less<>> ByFullName;
    std::multimap<std::string, const TypeInfo*, std::less<>> ByShortName;
    std::vector<const TypeInfo*> InOrder;
};
Tables& GetTables()
{
    // Built on the first call, so Add works from static initialisers in other source files
    // whatever order they run in.
    static Tables tables;
    return tables;
}
} // namespace

const TypeInfo& Reflected::StaticType()
{
    static const TypeInfo info = [] {
        TypeInfo i;
        i.FullName = "engine.Reflected";
        i.ShortName = "Reflected";
        return i;
    }();
    return info;
}

std::string ShortNameOf(std::string_view fullName)
{
    auto dot = fullName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

bool TypeRegistry::Add(const TypeInfo* info)
{
    Tables& t = GetTables();
    auto [it, inserted] = t.ByFullName.emplace(info->FullName, info);
    // Adding the same record again returns true; a different record under a taken full name is
    // refused and the first one stays.
    if (!inserted)
        return it->second == info;
    t.ByShortName.emplace(info->ShortName, info);
    t.InOrder.push_back(info);
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name)
{
    Tables& t = GetTables();
    if (auto it = t.ByFullName.find(name); it != t.ByFullName.end())
        return it->second;
    // Short names may repeat, and then which match comes back is unspecified.
    if (auto it = t.ByShortName.find(name); it != t.ByShortName.end())
        return it->second;
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() { return GetTables().InOrder; }

std::unique_ptr<Reflected> TypeRegistry::Create(std::string_view name)
{
    const TypeInfo* info = Find(name);
    if (!info)
        throw std::runtime_error("Unknown type " + std::string(name));
    if (!info->Factory)
        throw std::runtime_error("Type " + info->FullName + " cannot be created (abstract)");
    return info->Factory();
}
} // namespace engine
