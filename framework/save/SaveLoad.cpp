/*
 * Keeps game records in a queue and flushes them into one shared save file. Save only queues;
 * Update, pause, focus loss and quit call SaveFile, which copies the queue into the file's
 * document through WriteQueueInto and writes it, while ForceSave bypasses the queue. Queue, flush
 * timing and backup flags live in one static state, so they outlast the component. A format error
 * leads to RecreateSaveFile and a second try, and an I/O error keeps the data for a later flush. A
 * routine started by the single instance also records the time of the last exit.
 */
#include "framework/save/SaveLoad.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"
#include "framework/save/SavedDateTime.h"

namespace Tavrin::Gameplay::SaveLoad
{
ENGINE_REGISTER(SaveLoad, "Tavrin.Gameplay.SaveLoad.SaveLoad")

namespace
{
// Class-wide: outlives scene loads. Reset when a new engine runs (tests start many).
struct StoreState
{
    std::uint64_t Owner = 0;
    std::vector<std::pair<std::string, engine::Value>> Queue;
    // Maps a file key to its position in Queue. Both must change together, since Enqueue writes
    // through this position unchecked.
    std::unordered_map<std::string, size_t> Index;
    bool Changed = false;
    // The frame number that must be passed before Update flushes again; zero lets a run's first
    // change out without the delay.
    long long SaveTimeStamp = 0;
    bool BackupTried = false;
    bool BackupSucceeded = false;
    // Far enough in the past that the first I/O error is logged at once.
    double LastIoErrorLog = -1e9;
    std::function<void()> WalletClear;
};

// Resets the state when the running engine's id differs from the stored owner. With no engine
// running the state is returned as it is. The wallet hook is carried across the reset, so one
// registered before the new engine's first call here still holds.
StoreState& State()
{
    static StoreState state;
    engine::Engine* e = engine::Engine::TryCurrent();
    if (e && state.Owner != e->Id())
    {
        auto wallet = std::move(state.WalletClear);
        state = StoreState();
        state.Owner = e->Id();
        state.WalletClear = std::move(wallet);
    }
    return state;
}

void Enqueue(const std::string& fileKey, engine::Value value)
{
    StoreState& s = State();
    if (auto it = s.Index.find(fileKey); it != s.Index.end())
        s.Queue[it->second].second = std::move(value);
    else
    {
        s.Index[fileKey] = s.Queue.size();
        s.Queue.emplace_back(fileKey, std::move(value));
    }
}

void Dequeue(const std::string& fileKey)
{
    StoreState& s = State();
    auto it = s.Index.find(fileKey);
    if (it == s.Index.end()) return;
    // Erasing shifts the later entries, so the index is rebuilt: with A, B, C at 0, 1, 2, removing
    // B moves C to 1, and its old position 2 would point past the end.
    s.Queue.erase(s.Queue.begin() + long(it->second));
    s.Index.clear();
    for (size_t i = 0; i < s.Queue.size(); ++i)
        s.Index[s.Queue[i].first] = i;
}

// Read and write failures can repeat every flush: say it at most once a minute.
void LogIoError(const std::string& message)
{
    StoreState& s = State();
    double now = engine::Engine::Current().Time().Realtime;
    if (now - s.LastIoErrorLog >= 60.0)
    {
        s.LastIoErrorLog = now;
        engine::Log::Error(message);
    }
}
} // namespace

std::filesystem::path SaveLoad::SaveFilePath()
{
    return engine::Engine::Current().DataDir() / FileName;
}

std::shared_ptr<engine::SaveFile> SaveLoad::File()
{
    return engine::SaveFile::Open(SaveFilePath());
}

void SaveLoad::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("defaultSlot", defaultSlot);
    // A negative slot in a call means the default one, so the default itself must not be negative,
    // or keys would start with "Slot-1_".
    if (defaultSlot < 0) defaultSlot = 0;
}

void SaveLoad::Start()
{
    // Only the single instance keeps the exit time; a second copy in a scene must not overwrite
    // it.
    if (Instance() == this) StartRoutine(ExitTimeRoutine());
}

std::string SaveLoad::ConvertKey(const std::string& key, int slot) const
{
    // With defaultSlot 0, key "Coins" and slot -1 give "Slot0_Coins", the same entry as an
    // explicit slot 0.
    if (slot < 0) slot = defaultSlot;
    return "Slot" + std::to_string(slot) + "_" + key;
}

void SaveLoad::SetWalletClear(std::function<void()> clear)
{
    State().WalletClear = std::move(clear);
}
size_t SaveLoad::QueuedCount()
{
    return State().Queue.size();
}
bool SaveLoad::Changed()
{
    return State().Changed;
}

void SaveLoad::Save(const std::string& key, engine::Value data, int slot)
{
    Enqueue(ConvertKey(key, slot), std::move(data));
    State().Changed = true;
}

void SaveLoad::Update()
{
    StoreState& s = State();
    // A flush at frame 1000 sets the stamp to 1300, so a change made meanwhile goes out at frame
    // 1301 at the earliest.
    if (s.Changed && GetEngine().Time().FrameCount > s.SaveTimeStamp) SaveFile();
}

void SaveLoad::OnApplicationQuit()
{
    SaveFile(engine::Durability::Synced);
    // The run ends with data it could not store: say which file, and let the exit status show it.
    if (QueuedCount() > 0 || File()->IsDirty())
    {
        const std::string message = "The save file " + engine::Quoted(SaveFilePath()) +
                                    " could not be written at quit: this run's last changes are lost";
        engine::Log::Error(message);
        GetEngine().ReportFailure(message);
    }
    auto& prefs = engine::GamePrefs::Get();
    try
    {
        prefs.Save(engine::Durability::Synced);
    }
    catch (const std::exception& e)
    {
        const std::string message = std::string("Couldn't write the preferences at quit: ") + e.what();
        engine::Log::Error(message);
        GetEngine().ReportFailure(message);
    }
}

// Not in the original cadence: a desktop player closes or minimises the window at any moment.
void SaveLoad::OnApplicationPause(bool paused)
{
    if (paused) SaveFile();
}

void SaveLoad::OnApplicationFocus(bool focused)
{
    if (!focused) SaveFile();
}

bool SaveLoad::WriteQueueInto(engine::SaveFile& file, engine::Durability durability)
{
    StoreState& s = State();
    if (s.BackupTried && !s.BackupSucceeded)
    {
        // The broken file could not be copied aside: never replace it until a copy succeeds.
        auto r = file.RecoverIfBroken({true});
        // Passing this test means that the file is no longer broken or that a copy now exists, so
        // writing may go on. Returning false makes SaveFile raise Changed again with the queue
        // untouched.
        if (r.outcome == engine::RecoveryResult::Outcome::Recovered && !r.backedUp)
        {
            LogIoError("The broken save file is still not backed up (" + r.backupError +
                       "); not writing over it");
            return false;
        }
        s.BackupSucceeded = true;
    }
    std::vector<std::string> dropped;
    for (auto& [fileKey, value] : s.Queue)
    {
        try
        {
            file.Set(fileKey, value, engine::SaveMode::Cache);
        }
        catch (const std::invalid_argument& e)
        {
            engine::Log::Error("Couldn't save '" + fileKey + "', dropping it: " + e.what());
            dropped.push_back(fileKey);
        }
    }
    // Snapshots equal to what the file holds need no write (and no wait for the disk).
    if (file.IsDirty()) file.Write(durability);
    // Reached only when Write didn't throw. After an exception the queue is still whole, and the
    // next try sets the same values again.
    s.Queue.clear();
    s.Index.clear();
    return true;
}

void SaveLoad::SaveFile(engine::Durability durability)
{
    StoreState& s = State();
    // Both are set before anything can fail. Failures raise Changed again, and the moved stamp
    // spaces Update's retries 300 frames apart instead of one every frame.
    s.Changed = false;
    s.SaveTimeStamp = GetEngine().Time().FrameCount + SaveDelay;
    auto file = File();
    if (s.Queue.empty() && !file->IsDirty()) return;
    try
    {
        if (!WriteQueueInto(*file, durability)) s.Changed = true;
    }
    catch (const engine::SaveFormatError& e)
    {
        // The queue survived the exception, so the second pass fills the fresh document with the
        // same snapshots.
        RecreateSaveFile("SaveFile", e.what());
        try
        {
            if (!WriteQueueInto(*file, durability)) s.Changed = true;
        }
        catch (const engine::SaveIoError& e2)
        {
            LogIoError(engine::Format("Couldn't write the save file after recreating it: {0}", e2.what()));
            s.Changed = true; // may work later: keep the queue
        }
        catch (const std::exception& e2)
        {
            engine::Log::Error(
                engine::Format("Couldn't write the save file after recreating it: {0}", e2.what()));
            // This failure isn't an I/O error, so waiting isn't expected to help: the queue is
            // dropped rather than failing again at each flush.
            s.Queue.clear();
            s.Index.clear();
        }
    }
    catch (const engine::SaveIoError& e)
    {
        // Permissions, a full disk: the file is not broken, so nothing is deleted. Try again later.
        LogIoError(std::string("Couldn't write the save file, keeping the changes for the next try: ") +
                   e.what());
        s.Changed = true;
    }
}

void SaveLoad::ForceSave(const std::string& key, engine::Value data, int slot)
{
    std::string fileKey = ConvertKey(key, slot);
    // An older queued snapshot of this key would otherwise overwrite the forced value at the next
    // flush.
    Dequeue(fileKey);
    auto file = File();
    auto inner = [&]
    {
        // The value is passed without a move, because inner may run a second time after the file
        // is recreated.
        file->Set(fileKey, data, engine::SaveMode::Cache);
        file->Write(engine::Durability::Synced);
    };
    try
    {
        inner();
    }
    catch (const engine::SaveFormatError& e)
    {
        RecreateSaveFile("ForceSave(" + fileKey + ")", e.what());
        try
        {
            inner();
        }
        catch (const std::exception& e2)
        {
            engine::Log::Error(engine::Format("Couldn't force save '{0}' after recreating the save file: {1}",
                                              fileKey, e2.what()));
            State().Changed = true;
        }
    }
    catch (const engine::SaveIoError& e)
    {
        // The value stays in the document and goes out with the next flush.
        LogIoError("Couldn't force save '" + fileKey + "': " + e.what());
        State().Changed = true;
    }
    catch (const std::invalid_argument& e)
    {
        engine::Log::Error("Couldn't save '" + fileKey + "': " + e.what());
    }
}

std::optional<engine::Value> SaveLoad::Load(const std::string& key, int slot, bool fromCache)
{
    (void)fromCache;
    std::string fileKey = ConvertKey(key, slot);
    try
    {
        // Reads the document, not the queue, so a value given to Save shows up here once a flush
        // has put it in.
        return File()->Get(fileKey);
    }
    catch (const engine::SaveFormatError& e)
    {
        RecreateSaveFile("Load(" + fileKey + ")", e.what());
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(engine::Format("Couldn't load '{0}': {1}", fileKey, e.what()));
    }
    return std::nullopt;
}

SaveData SaveLoad::LoadAsData(const std::string& key, int slot, bool fromCache)
{
    auto v = Load(key, slot, fromCache);
    // The record keeps the plain key and the slot as asked, so a slot of -1 stays -1 here.
    return SaveData(key, v ? *v : engine::Value(), slot);
}

bool SaveLoad::BrokenFileNotBackedUp()
{
    const StoreState& s = State();
    // Both flags are needed: a run that has tried no backup also has BackupSucceeded false.
    return s.BackupTried && !s.BackupSucceeded;
}

void SaveLoad::RecreateSaveFile(const std::string& context, const std::string& error)
{
    engine::Log::Error(engine::Format("Save file can't be read ({0}), recreating it: {1}", context, error));
    StoreState& s = State();
    auto file = File();
    // One backup per run; once a backup has failed, the broken file is never deleted.
    bool wantBackup = !s.BackupTried || !s.BackupSucceeded;
    s.BackupTried = true;
    engine::RecoveryResult r = file->RecoverIfBroken({wantBackup});
    if (wantBackup && r.backupTried)
    {
        s.BackupSucceeded = r.backedUp;
        if (!r.backedUp)
            engine::Log::Error(engine::Format("Couldn't back up the broken save file: {0}", r.backupError));
    }
}

void SaveLoad::ClearSaves()
{
    StoreState& s = State();
    // The queue goes first, or the next flush would write old snapshots back into the new file.
    s.Queue.clear();
    s.Index.clear();
    s.Changed = false;
    try
    {
        File()->DeleteFile();
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(engine::Format("Couldn't delete the save file: {0}", e.what()));
    }
    auto& prefs = engine::GamePrefs::Get();
    prefs.DeleteAll();
    try
    {
        prefs.Save();
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(std::string("Couldn't clear the preferences: ") + e.what());
    }
    // Reached even when deleting the file or saving the preferences threw, since both errors are
    // caught above.
    if (s.WalletClear) s.WalletClear();
}

engine::Routine SaveLoad::ExitTimeRoutine()
{
    // The stored time must be read before the loop below replaces it with the current one. A
    // missing or unreadable value leaves the absence at zero.
    if (auto stored = Load(ExitTimeKey, -1, false); stored && stored->IsString())
    {
        engine::DateTime exit;
        if (SavedDateTime::TryParse(stored->AsString(), exit))
        {
            // An exit at 10:00:00 and a start at 10:05:30 give 330 seconds. A clock set back in
            // between gives a negative value.
            _absentTime = std::chrono::duration_cast<std::chrono::seconds>(LocalNow() - exit);
            engine::Log::Info("Last exit " + stored->AsString() + ", away " +
                              std::to_string(_absentTime.count()) + " s");
        }
    }
    while (true)
    {
        // Nothing records the moment of quitting, so the last value stands for it: quitting 45
        // seconds after an update adds 45 seconds to the next absence.
        Save(ExitTimeKey, engine::Value(SavedDateTime::ToSaveString(LocalNow())), -1);
        co_await engine::WaitSecondsRealtime(ExitTimeUpdateDelay);
    }
}
} // namespace Tavrin::Gameplay::SaveLoad

namespace Tavrin::Gameplay::SaveLoad
{
// The slot is fixed when the record is made, so a later change of the store's default doesn't move
// it. Without a store it is 0.
SaveData::SaveData(std::string key, engine::Value data) : Key(std::move(key)), Data(std::move(data))
{
    SaveLoad* store = SaveLoad::Instance();
    Slot = store ? store->DefaultSlot() : 0;
}
} // namespace Tavrin::Gameplay::SaveLoad
