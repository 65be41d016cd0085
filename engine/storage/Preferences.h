#pragma once
// engine::Preferences: the engine's preference store. Typed entries (int, float, string) by
// key, kept in memory and written by Save() as one JSON file in the player's data folder
// (docs/save-format.md, "Preference file"); every write is atomic.
//
// Types are strict, as in a typical engine preference store: an entry has the type of its last
// Set, and reading it as another type gives the caller's default (GetFloat of an int entry
// returns the default, not the int). HasKey is true whatever the type.
//
// A file whose content cannot be parsed is logged, copied to path + ".broken" and the store
// starts empty; while that copy fails, Save() refuses (SaveIoError) to write over the broken
// file. A file of a newer format version is a SaveVersionError: kept, never written over. A file that cannot
// be read (an I/O error) is logged and the store starts empty too, but the file is kept: Save() first tries
// to read it again, merges what it finds under the entries set since, and refuses to write (SaveIoError)
// while it still cannot be read.
//
// Not thread-safe: the engine's main thread owns it.

#include "engine/storage/AtomicFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine
{

class Preferences
{
public:
    static constexpr const char* FileName = "preferences.json";
    // Named by the application before it opens any file, like the save file's format.
    static inline std::string FormatName = "preferences";
    static constexpr int FormatVersion = 1;

    using ErrorLog = std::function<void(const std::string&)>;

    // Reads the file now (a missing file is an empty store). Errors go to log (stderr when empty).
    explicit Preferences(std::filesystem::path file, ErrorLog log = {});
    // The store of a data folder: folder / "preferences.json".
    static std::filesystem::path PathIn(const std::filesystem::path& dataFolder);

    const std::filesystem::path& Path() const { return _path; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    // Throws std::invalid_argument for a float that is not finite.
    void SetFloat(std::string_view key, float value);
    // Throws std::invalid_argument for text that is not UTF-8 (keys too).
    void SetString(std::string_view key, std::string value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the entries when they changed since the last Save (or the file was broken).
    // Throws SaveIoError when the file cannot be written, or cannot be read back after a
    // failed read at start (see above); the entries stay in memory.
    void Save(Durability durability = Durability::Synced);
    bool IsDirty() const { return _dirty; }

    // The file's text for a set of entries, and back (throws SaveFormatError naming path).
    using Entry = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Entry, std::less<>>;
    static std::string Serialize(const Entries& entries);
    static Entries Parse(std::string_view text, const std::filesystem::path& path);

private:
    // Reads the file; returns false (after logging) when it could not be read.
    bool LoadFromFile(bool atStart);
    void Put(std::string_view key, Entry value);
    void Log(const std::string& message) const;

    std::filesystem::path _path;
    ErrorLog _log;
    Entries _entries;
    bool _dirty = false;
    // The file could not be read at start: its entries are still to be merged in.
    bool _unreadFile = false;
    // DeleteAll since then: the unread file's entries are not wanted any more.
    bool _discardFile = false;
    // The file is broken and its copy to ".broken" failed: it is not written over until a copy works.
    bool _brokenNotBackedUp = false;
};

} // namespace engine
