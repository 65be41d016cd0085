#pragma once
// The game's one persistent key-value store. Keys become "Slot{0}_{1}" (slot, key) in the save file.
//
// Queue semantics: Save() takes a snapshot of the value (the subject's record as it is at that moment)
// and queues it under its file key, the latest snapshot winning. A flush writes every queued snapshot
// into the save library's in-memory document and then writes the file once. A snapshot that can never
// be written (a value the library refuses) is dropped and logged; when the file cannot be read or
// written the entries stay queued and the flush is retried at the next flush time. The first queued
// change of a run is flushed in the next frame, later ones at most every 300 frames; a forced write
// goes to the file at once. The store flushes at quit, on pause and on focus loss.
//
// Every writer of the save file (the counters written directly under bare keys too) shares the one
// in-memory document of the save library, so no writer drops another's keys. Because of that a read
// "from the cache" and a read "from the file" see the same document; the distinction is kept in the
// interface for callers.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/storage/SaveFile.h"
#include "framework/save/SaveData.h"
#include "framework/utils/Singleton.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavrin::Gameplay::SaveLoad
{
class SaveLoad : public Tavrin::Gameplay::Base::Singleton<SaveLoad>
{
    ENGINE_TYPE(SaveLoad, Tavrin::Gameplay::Base::Singleton<SaveLoad>)
public:
    static constexpr int SaveDelay = 300;
    static constexpr float ExitTimeUpdateDelay = 60.f;
    static constexpr const char* ExitTimeKey = "ExitTime";
    static constexpr const char* BrokenFileSuffix = ".broken";
    static constexpr const char* FileName = "save.json";

    // Instance(): the single store, the scene's or one created on demand, kept across scene loads;
    // null once the application is quitting.
    // The save file of the current engine's data folder.
    static std::filesystem::path SaveFilePath();
    static std::shared_ptr<engine::SaveFile> File();

    void BindFields(engine::FieldReader& r) override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    int DefaultSlot() const { return defaultSlot; }
    std::string ConvertKey(const std::string& key, int slot) const;

    void Save(const std::string& key, engine::Value data, int slot);
    void Save(const SaveData& saveData) { Save(saveData.Key, saveData.Data, saveData.Slot); }
    void ForceSave(const std::string& key, engine::Value data, int slot);
    // Null (an empty value) when absent or unreadable.
    std::optional<engine::Value> Load(const std::string& key, int slot, bool fromCache);
    SaveData LoadAsData(const std::string& key, int slot, bool fromCache);
    void ClearSaves();
    // Writes the queue now (the per-frame trigger and the quit handler call it).
    void SaveFile(engine::Durability durability = engine::Durability::Synced);

    std::chrono::seconds AbsentTime() const { return _absentTime; }
    static size_t QueuedCount();
    static bool Changed();
    // The wallet registers its Clear here, so clearing the saves empties it (it lives in a higher layer).
    static void SetWalletClear(std::function<void()> clear);
    // The recovery of a save file that cannot be parsed, for every writer of the file (the counters
    // written under bare keys too): logged, one ".broken" backup per run, then a fresh document.
    static void RecreateSaveFile(const std::string& context, const std::string& error);
    // A broken save file could not be backed up: nothing may write over it until a copy succeeds.
    static bool BrokenFileNotBackedUp();

    int defaultSlot = 0;

private:
    engine::Routine ExitTimeRoutine();
    bool WriteQueueInto(engine::SaveFile& file, engine::Durability durability);

    std::chrono::seconds _absentTime{0};
};
} // namespace Tavrin::Gameplay::SaveLoad
