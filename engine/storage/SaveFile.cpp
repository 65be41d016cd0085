/*
 * Keeps a key-value document in memory for each canonical path and moves it between that copy and
 * a JSON file. Open hands out the shared object from a process-wide registry; reads and changes
 * then take the object's mutex, load the file on first need and work on _entries. Serialize and
 * Parse are the two directions of the file format, and Parse rejects text whose header does not
 * fit. Methods ending in Locked expect the caller to hold _mutex, which is not recursive, so they
 * must not call the public methods that lock it.
 */
#include "engine/storage/SaveFile.h"

#include "engine/storage/Json.h"

#include <unordered_map>

namespace engine
{
namespace
{
// The map holds owning pointers and nothing here erases them, so a document and its unwritten
// changes outlive the last caller's pointer.
struct Registry
{
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<SaveFile>> files;
};

Registry& GetRegistry()
{
    static Registry registry; // never destroyed before its users: function-local static
    return registry;
}

} // namespace

std::filesystem::path SaveFile::CanonicalPath(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    // Failures to resolve the path fall back to a less resolved one instead of throwing, so Open
    // still gets a key to work with.
    if (ec) abs = path;
    abs = abs.lexically_normal();
    // A path ending in a separator has no file name to split off, so it is returned without
    // resolving its folder.
    if (!abs.has_filename()) return abs;
    // The folder is resolved, the file's own name never: a link there must not be followed.
    std::filesystem::path folder = std::filesystem::weakly_canonical(abs.parent_path(), ec);
    if (ec) return abs;
    return folder / abs.filename();
}

std::shared_ptr<SaveFile> SaveFile::Open(const std::filesystem::path& path)
{
    const std::filesystem::path canonical = CanonicalPath(path);
    Registry& registry = GetRegistry();
    // The lock covers both lookup and creation; otherwise two threads opening the same new path
    // could each build a SaveFile and later overwrite each other's keys.
    std::lock_guard lock(registry.mutex);
    auto& slot = registry.files[canonical.string()];
    if (!slot) slot.reset(new SaveFile(canonical));
    return slot;
}

SaveFile::SaveFile(std::filesystem::path canonicalPath) : _path(std::move(canonicalPath)) {}

std::filesystem::path SaveFile::BrokenPath() const
{
    std::filesystem::path p = _path;
    // Appends to the file name itself, without a separator: save.json becomes save.json.broken in
    // the same folder.
    p += BrokenSuffix;
    return p;
}

bool SaveFile::FileExists() const
{
    std::error_code ec;
    return std::filesystem::exists(_path, ec);
}

// ---------------------------------------------------------------------------------------------
// Format

std::string SaveFile::Serialize(const Value::Map& entries, std::size_t reserve)
{
    std::string out;
    out.reserve(reserve > 256 ? reserve : 256);
    out += "{\n  \"format\": \"";
    out += FormatName;
    out += "\",\n  \"version\": ";
    out += std::to_string(FormatVersion);
    out += ",\n  \"entries\": {";
    bool first = true;
    // The map is sorted, so equal documents give the same text whatever order their keys were set
    // in.
    for (const auto& [key, value] : entries)
    {
        // The separator goes before each entry, which avoids a trailing comma. With no entries,
        // first stays true and the braces close on the same line as {}.
        out += first ? "\n    " : ",\n    ";
        first = false;
        json::WriteString(key, out);
        out += ": ";
        json::Write(value, out);
    }
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

Value::Map SaveFile::Parse(std::string_view text, const std::filesystem::path& path)
{
    Value root;
    try
    {
        // The root and "entries" are two levels: no value may be deeper than Set accepts.
        root = json::Parse(text, MaxValueDepth + 2);
    }
    catch (const JsonError& e)
    {
        throw SaveFormatError(path, "Cannot parse " + Quoted(path) + ": " + e.what());
    }
    // Declared to return a map only so that the checks below can write "return fail(...)"; it
    // always throws.
    auto fail = [&](const std::string& what) -> Value::Map
    { throw SaveFormatError(path, "Cannot parse " + Quoted(path) + ": " + what); };
    if (!root.IsMap()) return fail("the document is not a JSON object");
    // The format name is checked before the version, since a version number means nothing in
    // another format's document.
    const Value* format = root.Find("format");
    if (!format || !format->IsString() || format->AsString() != FormatName)
        return fail(std::string("\"format\" is not \"") + FormatName + "\"");
    const Value* version = root.Find("version");
    if (!version || !version->IsInt()) return fail("\"version\" is missing");
    // With FormatVersion 1, a file of version 2 throws SaveVersionError, which is a SaveIoError,
    // so RecoverIfBroken leaves that file alone. Version 0 falls to the next check and is a
    // SaveFormatError, which may be recovered.
    if (version->AsInt() > FormatVersion) throw NewerVersionError(path, version->AsInt(), FormatVersion);
    if (version->AsInt() < 1)
        return fail("version " + std::to_string(version->AsInt()) +
                    " is not supported (this build reads 1 to " + std::to_string(FormatVersion) + ")");
    // Looked up through AsMap because Find gives a const pointer, and the entries are moved out of
    // root below rather than copied.
    Value* entries = root.AsMap().count("entries") ? &root.AsMap().find("entries")->second : nullptr;
    if (!entries || !entries->IsMap()) return fail("\"entries\" is not an object");
    return std::move(entries->AsMap());
}

// ---------------------------------------------------------------------------------------------
// Loading

Value::Map SaveFile::ReadFileLocked() const
{
    std::optional<std::string> text = storage::ReadFile(_path);
    if (!text) return {};
    return Parse(*text, _path);
}

void SaveFile::EnsureLoadedLocked()
{
    if (_loaded) return;
    // If the read throws, _loaded is still false, so the next access tries the file again.
    _entries = ReadFileLocked();
    _loaded = true;
    _dirty = false;
}

void SaveFile::Load()
{
    std::lock_guard lock(_mutex);
    EnsureLoadedLocked();
}

void SaveFile::Reload()
{
    std::lock_guard lock(_mutex);
    // Read into a local first, so that a failure leaves the old entries and both flags untouched.
    Value::Map fresh = ReadFileLocked();
    _entries = std::move(fresh);
    _loaded = true;
    _dirty = false;
}

void SaveFile::Unload()
{
    std::lock_guard lock(_mutex);
    _entries.clear();
    _loaded = false;
    _dirty = false;
}

bool SaveFile::IsLoaded() const
{
    std::lock_guard lock(_mutex);
    return _loaded;
}

bool SaveFile::IsDirty() const
{
    std::lock_guard lock(_mutex);
    return _dirty;
}

// ---------------------------------------------------------------------------------------------
// Reading

const Value* SaveFile::FindLocked(std::string_view key)
{
    EnsureLoadedLocked();
    const auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

bool SaveFile::HasKey(std::string_view key)
{
    std::lock_guard lock(_mutex);
    return FindLocked(key) != nullptr;
}

std::optional<Value> SaveFile::Get(std::string_view key)
{
    std::lock_guard lock(_mutex);
    const Value* v = FindLocked(key);
    if (!v) return std::nullopt;
    return *v;
}

std::int64_t SaveFile::GetInt(std::string_view key, std::int64_t defaultValue)
{
    std::lock_guard lock(_mutex);
    const Value* v = FindLocked(key);
    // Types are matched strictly: a stored float 3.0 gives the default here, just as a stored int
    // 3 does in GetFloat.
    return v && v->IsInt() ? v->AsInt() : defaultValue;
}

double SaveFile::GetFloat(std::string_view key, double defaultValue)
{
    std::lock_guard lock(_mutex);
    const Value* v = FindLocked(key);
    return v && v->IsFloat() ? v->AsFloat() : defaultValue;
}

bool SaveFile::GetBool(std::string_view key, bool defaultValue)
{
    std::lock_guard lock(_mutex);
    const Value* v = FindLocked(key);
    return v && v->IsBool() ? v->AsBool() : defaultValue;
}

std::string SaveFile::GetString(std::string_view key, std::string defaultValue)
{
    std::lock_guard lock(_mutex);
    const Value* v = FindLocked(key);
    if (v && v->IsString()) return v->AsString();
    return defaultValue;
}

std::optional<DateTime> SaveFile::GetDate(std::string_view key)
{
    std::lock_guard lock(_mutex);
    const Value* v = FindLocked(key);
    return v ? v->AsDate() : std::nullopt;
}

std::vector<std::string> SaveFile::Keys()
{
    std::lock_guard lock(_mutex);
    EnsureLoadedLocked();
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& [k, v] : _entries)
        keys.push_back(k);
    return keys;
}

std::size_t SaveFile::Size()
{
    std::lock_guard lock(_mutex);
    EnsureLoadedLocked();
    return _entries.size();
}

// ---------------------------------------------------------------------------------------------
// Writing

void SaveFile::WriteLocked(Durability durability)
{
    // Reserves an eighth more than the last text, so a document of 8000 bytes that grows to 8900
    // still fits in the 9000 reserved.
    const std::string text = Serialize(_entries, _lastTextSize + _lastTextSize / 8);
    _lastTextSize = text.size();
    // Checked before the file is touched; the old file stays, and _dirty is cleared only once the
    // write has returned.
    if (text.size() > storage::MaxFileBytes)
        throw std::length_error("The save document for " + Quoted(_path) + " is larger than " +
                                std::to_string(storage::MaxFileBytes) + " bytes");
    storage::WriteFileAtomic(_path, text, durability);
    _dirty = false;
}

void SaveFile::Set(std::string_view key, Value value, SaveMode mode)
{
    // Key and value are checked before the lock and the load, so a rejected value changes nothing.
    if (!json::IsValidUtf8(key)) throw std::invalid_argument("Save key is not UTF-8");
    try
    {
        json::CheckStorable(value, MaxValueDepth);
    }
    catch (const std::invalid_argument& e)
    {
        throw std::invalid_argument("Cannot save '" + std::string(key) + "': " + e.what());
    }
    std::lock_guard lock(_mutex);
    EnsureLoadedLocked();
    auto it = _entries.find(key);
    if (it == _entries.end())
    {
        _entries.emplace(std::string(key), std::move(value));
        _dirty = true;
    }
    else if (!(it->second == value)) // the same value again leaves nothing for a write to carry
    {
        // Equality includes the type: replacing int 1 with float 1.0 counts as a change.
        it->second = std::move(value);
        _dirty = true;
    }
    // File mode writes even when this call changed nothing, which also carries earlier Cache
    // changes and retries a write that failed before.
    if (mode == SaveMode::File) WriteLocked(Durability::Synced);
}

bool SaveFile::DeleteKey(std::string_view key, SaveMode mode)
{
    std::lock_guard lock(_mutex);
    EnsureLoadedLocked();
    const auto it = _entries.find(key);
    if (it == _entries.end()) return false;
    _entries.erase(it);
    _dirty = true;
    if (mode == SaveMode::File) WriteLocked(Durability::Synced);
    return true;
}

void SaveFile::Write(Durability durability)
{
    std::lock_guard lock(_mutex);
    // Without this, writing a document that was never loaded would replace the file's entries with
    // an empty map.
    EnsureLoadedLocked();
    WriteLocked(durability);
}

void SaveFile::DeleteFile()
{
    std::lock_guard lock(_mutex);
    // Nothing is loaded first, so a file that cannot be parsed can be deleted too. Memory is
    // cleared only after the removals, so an exception leaves the copy as it was.
    storage::RemoveFile(_path);
    storage::RemoveFile(storage::TempPathFor(_path));
    _entries.clear();
    // Marked as loaded because the empty map now is the document; no read is needed.
    _loaded = true;
    _dirty = false;
}

RecoveryResult SaveFile::RecoverIfBroken(RecoveryOptions options)
{
    RecoveryResult result;
    std::lock_guard lock(_mutex);
    try
    {
        // The file is read even when a copy is already loaded, since the question is whether the
        // file itself parses.
        Value::Map entries = ReadFileLocked();
        // Readable after all: take it unless the in-memory copy is already there.
        if (!_loaded)
        {
            _entries = std::move(entries);
            _loaded = true;
            _dirty = false;
        }
        return result;
    }
    catch (const SaveIoError& e)
    {
        result.outcome = RecoveryResult::Outcome::Unreadable;
        result.error = e.what();
        return result;
    }
    catch (const SaveFormatError& e)
    {
        result.outcome = RecoveryResult::Outcome::Recovered;
        result.error = e.what();
    }
    if (options.backup)
    {
        result.backupTried = true;
        result.backedUp = storage::CopyFileAtomic(_path, BrokenPath(), &result.backupError);
    }
    // The broken file may go only when its copy exists or no copy was asked for; a failed backup
    // keeps the sole remaining content on disk.
    if (result.backedUp || !options.backup)
    {
        try
        {
            storage::RemoveFile(_path);
            result.fileRemoved = true;
        }
        catch (const SaveIoError&)
        {
            // Left in place: the next write replaces it atomically.
        }
    }
    // Reached only after a parse failure. Entries loaded earlier are dropped as well, so the
    // document starts empty in either case.
    _entries.clear();
    _loaded = true;
    _dirty = false;
    return result;
}

} // namespace engine
