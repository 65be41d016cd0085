#pragma once
// engine::SaveFile: the key-value save library. One typed document per file (format in
// docs/save-format.md), one in-memory copy of it per file path for the whole process.
//
//   auto save = engine::SaveFile::Open(dataDir / "save.json");
//   save->Set("INSTALL_DATE", engine::DateTime::UtcNow());       // written at once
//   save->Set("Slot0_Wallet", wallet, engine::SaveMode::Cache);  // kept in memory ...
//   save->Write(engine::Durability::Synced);                      // ... until written
//
// Every caller that opens the same file (by any spelling of its path: the registry keys on the
// canonical path) gets the same SaveFile, so a writer never drops another writer's keys: each
// write puts the whole in-memory document, with everybody's values, into the file.
//
// The document is read from the file on first use (or by Reload). A missing file is an empty
// document. A read that fails leaves the in-memory copy as it was and throws SaveFormatError
// (the content cannot be parsed) or SaveIoError (the file cannot be read); every later access
// tries to read again until it succeeds or the document is recovered (RecoverIfBroken) or the
// file deleted (DeleteFile).
//
// Writes are atomic (AtomicFile.h): a process killed at any moment leaves the old file or the
// new one. A failed write keeps the change in memory, marks the document dirty and throws
// SaveIoError; the next write retries it.
//
// Thread-safe (one lock per document), though the game uses it from the main thread only.

#include "engine/storage/AtomicFile.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/SaveErrors.h"
#include "engine/storage/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Where a Set or DeleteKey goes: File writes the whole document at once (synced); Cache only
// changes the in-memory copy, which the next Write (or any File-mode change) puts in the file.
enum class SaveMode
{
    File,
    Cache
};

struct RecoveryOptions
{
    // Copy the broken file to path + ".broken" (replacing an older copy) before starting afresh.
    // The save store asks for it once per run.
    bool backup = true;
};

struct RecoveryResult
{
    enum class Outcome
    {
        NotBroken, // the file is absent or parses: nothing was done
        Recovered, // the content could not be parsed: the document is now empty
        Unreadable // the file cannot be read (I/O error): nothing was done, nothing deleted
    };
    Outcome outcome = Outcome::NotBroken;
    bool backupTried = false;
    bool backedUp = false;    // the copy to ".broken" succeeded
    bool fileRemoved = false; // the broken file was deleted (a fresh one comes with the next write)
    std::string error;        // the parse or read error that was found
    std::string backupError;  // why the copy failed, when it did
};

class SaveFile
{
public:
    // Format of the file's header (docs/save-format.md). The application names its format before it
    // opens any file; one name per process.
    static inline std::string FormatName = "save";
    static constexpr int FormatVersion = 1;
    // Deepest nesting of lists and maps inside one value (a scalar is 0).
    static constexpr int MaxValueDepth = 60;
    static constexpr const char* BrokenSuffix = ".broken";

    // The one document of this file (created on first use; the file need not exist).
    static std::shared_ptr<SaveFile> Open(const std::filesystem::path& path);
    // The registry key: the absolute path with "." / ".." and the folder's symbolic links resolved;
    // the file's own name is kept, so a link there is the file (refused), not its target.
    static std::filesystem::path CanonicalPath(const std::filesystem::path& path);

    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path BrokenPath() const;
    bool FileExists() const;

    // Reads the file into the in-memory copy unless that is already there.
    void Load();
    // Reads the file into the in-memory copy, replacing it (unwritten Cache changes are lost).
    // A missing file gives an empty document. On failure the copy is left as it was.
    void Reload();
    // Forgets the in-memory copy (and unwritten Cache changes); the next access reads the file.
    void Unload();
    bool IsLoaded() const;
    // The in-memory copy holds changes the file does not have yet.
    bool IsDirty() const;

    // Reads load the document first when needed, so each may throw SaveFormatError or SaveIoError.
    bool HasKey(std::string_view key);
    std::optional<Value> Get(std::string_view key);
    // Typed reads: nullopt when the key is absent or holds another type (see Value::TryGet).
    template <class T> std::optional<T> GetAs(std::string_view key)
    {
        const auto v = Get(key);
        return v ? v->TryGet<T>() : std::nullopt;
    }
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0);
    double GetFloat(std::string_view key, double defaultValue = 0.0);
    bool GetBool(std::string_view key, bool defaultValue = false);
    std::string GetString(std::string_view key, std::string defaultValue = {});
    std::optional<DateTime> GetDate(std::string_view key);
    std::vector<std::string> Keys();
    std::size_t Size();

    // Throws std::invalid_argument (before changing anything) for a value that cannot be stored:
    // a non-finite float, a string or key that is not UTF-8, nesting deeper than MaxValueDepth.
    void Set(std::string_view key, Value value, SaveMode mode = SaveMode::File);
    // False when the key was not there (then nothing is written).
    bool DeleteKey(std::string_view key, SaveMode mode = SaveMode::File);
    // Writes the whole document (loading it first if it never was).
    void Write(Durability durability = Durability::Synced);
    // Deletes the file and empties the in-memory copy; the next write creates a fresh file.
    // Throws SaveIoError when the file cannot be deleted (the copy is then left as it was).
    void DeleteFile();

    // For the store above: when the file's content cannot be parsed, optionally copy it to
    // BrokenPath() and start an empty document. The broken file is removed unless a backup was
    // asked for and failed (then the next write replaces it atomically). Never deletes anything
    // when the file cannot be read, and never throws.
    RecoveryResult RecoverIfBroken(RecoveryOptions options = {});

    // The file's text for a document (also used by tests and benchmarks).
    static std::string Serialize(const Value::Map& entries, std::size_t reserve = 0);
    // Throws SaveFormatError naming path when text is not a save document.
    static Value::Map Parse(std::string_view text, const std::filesystem::path& path);

private:
    explicit SaveFile(std::filesystem::path canonicalPath);

    void EnsureLoadedLocked();
    Value::Map ReadFileLocked() const;
    void WriteLocked(Durability durability);
    const Value* FindLocked(std::string_view key);

    const std::filesystem::path _path;
    mutable std::mutex _mutex;
    bool _loaded = false;
    bool _dirty = false;
    std::size_t _lastTextSize = 0; // to reserve the next write's text at once
    Value::Map _entries;
};

} // namespace engine
