// The save library: a flush (write) of 1,000 region-sized records under 5 ms and loading such a
// file under 25 ms.
#include "engine/storage/SaveFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace engine;

namespace
{
// A planet region record: keys, name, explored flag, three buildings, three armies.
Value RegionRecord(int i)
{
    Value r;
    r["CountryKey"] = "COUNTRY_" + std::to_string(i % 180);
    r["RegionKey"] = "REGION_" + std::to_string(i);
    r["CapitalKey"] = "REGION_" + std::to_string(i - i % 12);
    r["CountryName"] = "Country number " + std::to_string(i % 180);
    r["Explored"] = i % 3 == 0;
    static const char* buildings[] = {"farm", "mine", "factory"};
    static const char* armies[] = {"infantry", "tanks", "aircraft"};
    for (int b = 0; b < 3; ++b)
        r["Buildings"].PushBack(Value::Map{{"Level", (i + b) % 25}, {"Key", buildings[b]}});
    for (int a = 0; a < 3; ++a)
        r["Armies"].PushBack(Value::Map{{"Level", (i * 7 + a) % 40}, {"Key", armies[a]}});
    return r;
}

struct TempFolder
{
    std::filesystem::path path;
    TempFolder()
    {
        std::string pattern = "/tmp/globkins-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::shared_ptr<SaveFile> FilledSave(const std::filesystem::path& file)
{
    auto save = SaveFile::Open(file);
    Value::List keys;
    for (int i = 0; i < 1000; ++i)
    {
        const std::string key = "REGION_" + std::to_string(i);
        save->Set("Slot0_" + key, RegionRecord(i), SaveMode::Cache);
        keys.emplace_back(key);
    }
    save->Set("Slot0_Planet", Value(std::move(keys)), SaveMode::Cache);
    save->Set("Slot0_ExitTime", DateTime::UtcNow(), SaveMode::Cache);
    save->Write();
    return save;
}
} // namespace

// Without syncing, for comparison (tests and benchmarks only).
static void BM_SaveFlush1000Regions(benchmark::State& state)
{
    TempFolder folder;
    auto save = FilledSave(folder.path / "save.json");
    for (auto _ : state)
        save->Write(Durability::Buffered);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(save->Path()));
}
BENCHMARK(BM_SaveFlush1000Regions)->Unit(benchmark::kMillisecond);

// Every write of the game is also synced to disk: the file before its rename, the folder after
// it (the cost depends on the disk).
static void BM_SaveFlush1000RegionsSynced(benchmark::State& state)
{
    TempFolder folder;
    auto save = FilledSave(folder.path / "save.json");
    for (auto _ : state)
        save->Write(Durability::Synced);
}
BENCHMARK(BM_SaveFlush1000RegionsSynced)->Unit(benchmark::kMillisecond);

static void BM_SaveLoad1000Regions(benchmark::State& state)
{
    TempFolder folder;
    auto save = FilledSave(folder.path / "save.json");
    for (auto _ : state)
    {
        save->Reload();
        benchmark::DoNotOptimize(save->HasKey("Slot0_REGION_999"));
    }
}
BENCHMARK(BM_SaveLoad1000Regions)->Unit(benchmark::kMillisecond);

// The store's pattern for a queued change: one record replaced in memory (no file access).
static void BM_SaveSetCachedRecord(benchmark::State& state)
{
    TempFolder folder;
    auto save = FilledSave(folder.path / "save.json");
    const Value record = RegionRecord(5);
    for (auto _ : state)
        save->Set("Slot0_REGION_5", record, SaveMode::Cache);
}
BENCHMARK(BM_SaveSetCachedRecord)->Unit(benchmark::kMicrosecond);
