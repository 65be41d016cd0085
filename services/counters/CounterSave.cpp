/*
 * Gives the counters typed reads and writes on the shared save file. All of them pass through
 * Guarded, which turns exceptions into a log line and an empty result, so callers need no error
 * handling of their own.
 */
#include "services/counters/CounterSave.h"

#include "engine/Log.h"
#include "engine/storage/SaveFile.h"
#include "framework/save/SaveLoad.h"

namespace services::counters
{
namespace
{
using Store = Tavrin::Gameplay::SaveLoad::SaveLoad;

// Only a format error recreates the file and runs f again; any other error is logged and gives a
// default result, nullopt for the reads. Since f may run twice, it must be repeatable.
template <class F> auto Guarded(const std::string& what, F&& f) -> decltype(f(*Store::File()))
{
    auto file = Store::File();
    try
    {
        return f(*file);
    }
    catch (const engine::SaveFormatError& e)
    {
        Store::RecreateSaveFile(what, e.what());
    }
    catch (const std::exception& e)
    {
        engine::Log::Error("Counter " + what + ": " + e.what());
        return decltype(f(*file))();
    }
    // Recovered: try once more on the fresh document.
    try
    {
        return f(*file);
    }
    catch (const std::exception& e)
    {
        engine::Log::Error("Counter " + what + " after recreating the save file: " + e.what());
    }
    return decltype(f(*file))();
}
} // namespace

std::optional<engine::Value> CounterSave::Get(const std::string& key)
{
    return Guarded("Get(" + key + ")", [&](engine::SaveFile& f) { return f.Get(key); });
}

// A value of another type and a failed read also give the fallback, so callers cannot tell them
// from a missing key.
int CounterSave::GetInt(const std::string& key, int absent)
{
    const auto v = Get(key);
    const auto i = v ? v->TryGet<int>() : std::nullopt;
    return i ? *i : absent;
}

double CounterSave::GetFloat(const std::string& key, double absent)
{
    const auto v = Get(key);
    if (!v) return absent;
    if (const auto d = v->TryGet<double>()) return *d;
    // A total stored as a whole number is still accepted: 3600 reads as 3600.0.
    if (const auto i = v->TryGet<std::int64_t>()) return double(*i);
    return absent;
}

std::optional<engine::DateTime> CounterSave::GetDate(const std::string& key)
{
    return Guarded("GetDate(" + key + ")", [&](engine::SaveFile& f) { return f.GetDate(key); });
}

void CounterSave::Set(const std::string& key, engine::Value value)
{
    // The value is not moved into the file, because a retry needs it again. The save mode is
    // chosen inside the lambda, so the retry sees the state after the file was recreated.
    Guarded("Set(" + key + ")",
            [&](engine::SaveFile& f)
            {
                // Over a broken file that could not be backed up the value stays in memory; the
                // save store reports at quit that it could not be stored.
                f.Set(key, value,
                      Store::BrokenFileNotBackedUp() ? engine::SaveMode::Cache : engine::SaveMode::File);
                return true;
            });
}
} // namespace services::counters
