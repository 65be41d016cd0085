/*
 * Keeps typed entries in a map, fills it from a JSON file at construction and writes the whole map
 * back on Save. Parse rejects text that does not have the expected shape, and LoadFromFile turns
 * read and format errors into flags instead of passing them on. Those flags gate Save: a file that
 * could not be read, or was broken and not backed up, is tried again before anything is written.
 * The getters look only at the map, while changes to it set _dirty, without which Save does
 * nothing.
 */
#include "engine/storage/Preferences.h"

#include "engine/storage/Json.h"
#include "engine/storage/SaveErrors.h"
#include "engine/storage/Value.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace engine
{
Preferences::Preferences(std::filesystem::path file, ErrorLog log)
    : _path(std::move(file)), _log(std::move(log))
{
    LoadFromFile(true);
}

std::filesystem::path Preferences::PathIn(const std::filesystem::path& dataFolder)
{
    return dataFolder / FileName;
}

void Preferences::Log(const std::string& message) const
{
    if (_log)
        _log(message);
    else
        std::cerr << "[Preferences] " << message << '\n';
}

// The map is ordered by key, so equal entries give equal text. FormatName goes in without escaping
// and must therefore hold no quote, backslash or control character.
std::string Preferences::Serialize(const Entries& entries)
{
    std::string out = "{\n  \"format\": \"";
    out += FormatName;
    out += "\",\n  \"version\": " + std::to_string(FormatVersion) + ",\n  \"entries\": {";
    bool first = true;
    for (const auto& [key, entry] : entries)
    {
        // The separator is written before each entry, so no comma trails the last one; with no
        // entries the braces close at once as {}.
        out += first ? "\n    " : ",\n    ";
        first = false;
        json::WriteString(key, out);
        out += ": ";
        std::visit(
            [&](const auto& v)
            {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    json::WriteString(v, out);
                else // an int, or a float through FloatToDouble: shortest text, always a float
                    json::Write(Value(v), out);
            },
            entry);
    }
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

Preferences::Entries Preferences::Parse(std::string_view text, const std::filesystem::path& path)
{
    // This always throws, and the code below relies on it: the pointers from Find are used without
    // another null test.
    auto fail = [&](const std::string& what)
    { throw SaveFormatError(path, "Cannot parse " + Quoted(path) + ": " + what); };
    Value root;
    try
    {
        // A valid file has two levels, the root and "entries". The third lets a list or map used
        // as an entry get through the reader, so that the loop below can reject it by key and
        // type.
        root = json::Parse(text, 3);
    }
    catch (const JsonError& e)
    {
        fail(e.what());
    }
    if (!root.IsMap()) fail("the document is not a JSON object");
    const Value* format = root.Find("format");
    if (!format || !format->IsString() || format->AsString() != FormatName)
        fail(std::string("\"format\" is not \"") + FormatName + "\"");
    // Tested ahead of the general version check, so that version 2 is reported as newer while 0,
    // 1.0 or a missing version count as a format error.
    const Value* version = root.Find("version");
    if (version && version->IsInt() && version->AsInt() > FormatVersion)
        throw NewerVersionError(path, version->AsInt(), FormatVersion);
    if (!version || !version->IsInt() || version->AsInt() < 1) fail("unsupported or missing \"version\"");
    const Value* entries = root.Find("entries");
    if (!entries || !entries->IsMap()) fail("\"entries\" is not an object");
    Entries out;
    for (const auto& [key, v] : entries->AsMap())
    {
        // The entry's type follows the number's spelling in the file: 2 loads as an int, 2.0 as a
        // float.
        switch (v.GetType())
        {
        case Value::Type::Int:
            // JSON integers hold 64 bits, so the range is tested before the cast can cut anything
            // off.
            if (v.AsInt() < std::numeric_limits<int>::min() || v.AsInt() > std::numeric_limits<int>::max())
                fail("entry \"" + key + "\": integer out of the 32-bit range");
            out.emplace(key, static_cast<int>(v.AsInt()));
            break;
        case Value::Type::Float:
        {
            const auto f = v.TryGet<float>();
            if (!f) fail("entry \"" + key + "\": float out of the 32-bit range");
            out.emplace(key, *f);
            break;
        }
        case Value::Type::String:
            out.emplace(key, v.AsString());
            break;
        default:
            fail("entry \"" + key + "\": a " + v.TypeName() + " is not an int, a float or a string");
        }
    }
    return out;
}

// The result tells Save whether it may write. It is true after a good read and also for a broken
// file whose copy succeeded. atStart is false on the retries from Save, when the entries in memory
// have to survive.
bool Preferences::LoadFromFile(bool atStart)
{
    std::optional<std::string> text;
    try
    {
        text = storage::ReadFile(_path, storage::MaxFileBytes);
        Entries fromFile = text ? Parse(*text, _path) : Entries{};
        if (atStart)
            _entries = std::move(fromFile);
        else if (!_discardFile)
            _entries.merge(fromFile); // keys set since the failed read win
        _unreadFile = false;
        _brokenNotBackedUp = false;
        return true;
    }
    catch (const SaveIoError& e)
    {
        // Retries are not logged, because Save reports them by throwing.
        if (atStart)
            Log(std::string("Preferences can't be read, starting empty (the file is kept): ") + e.what());
        _unreadFile = true;
        return false;
    }
    catch (const SaveFormatError& e)
    {
        std::filesystem::path broken = _path;
        broken += ".broken";
        std::string copyError;
        const bool backedUp = storage::CopyFileAtomic(_path, broken, &copyError);
        if (backedUp)
            Log(std::string("Preferences are broken, kept as ") + Quoted(broken) +
                " and starting empty: " + e.what());
        else if (atStart || !_brokenNotBackedUp)
            Log(std::string("Preferences are broken, starting empty: ") + e.what() +
                " (the backup failed, so the file is not replaced: " + copyError + ")");
        if (atStart) _entries.clear();
        // The file could be read this time; what remains is a content problem, which the next flag
        // tracks.
        _unreadFile = false;
        // Never written over without a copy: Save() tries the backup again first.
        _brokenNotBackedUp = !backedUp;
        _dirty = true; // the next Save replaces the broken file
        return backedUp;
    }
}

// An entry of another type makes get_if return null and so gives the default, just like a missing
// key. The other getters work the same way.
int Preferences::GetInt(std::string_view key, int defaultValue) const
{
    const auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const
{
    const auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string defaultValue) const
{
    const auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

// The setters all end here. The key is checked before the map is touched, and an existing entry is
// replaced together with its type. Setting an equal value still marks the store as dirty.
void Preferences::Put(std::string_view key, Entry value)
{
    if (!json::IsValidUtf8(key)) throw std::invalid_argument("Preference key is not UTF-8");
    auto it = _entries.find(key);
    if (it == _entries.end())
        _entries.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    _dirty = true;
}

void Preferences::SetInt(std::string_view key, int value)
{
    Put(key, value);
}

void Preferences::SetFloat(std::string_view key, float value)
{
    // JSON has no form for infinity or NaN, so such a value would otherwise fail later, in Save.
    if (!std::isfinite(value))
        throw std::invalid_argument("Preference '" + std::string(key) + "': a float that is not finite");
    Put(key, value);
}

void Preferences::SetString(std::string_view key, std::string value)
{
    // The writer copies these bytes unchecked, and invalid ones would make the whole file
    // unreadable for the parser at the next start.
    if (!json::IsValidUtf8(value))
        throw std::invalid_argument("Preference '" + std::string(key) + "': text that is not UTF-8");
    Put(key, std::move(value));
}

bool Preferences::HasKey(std::string_view key) const
{
    return _entries.find(key) != _entries.end();
}

void Preferences::DeleteKey(std::string_view key)
{
    const auto it = _entries.find(key);
    // Deleting a key that is not there leaves _dirty alone, so it causes no write.
    if (it == _entries.end()) return;
    _entries.erase(it);
    _dirty = true;
}

void Preferences::DeleteAll()
{
    _entries.clear();
    // Keeps a later retry in Save from merging the file's old entries back in.
    _discardFile = true;
    _dirty = true;
}

void Preferences::Save(Durability durability)
{
    if (!_dirty) return;
    // This comes first because the retry may find the file broken, which then sets or clears
    // _brokenNotBackedUp for the next test.
    if (_unreadFile && !LoadFromFile(false))
        throw SaveIoError(_path, "Preferences not saved: " + Quoted(_path) + " still cannot be read");
    if (_brokenNotBackedUp && !LoadFromFile(false))
        throw SaveIoError(_path, "Preferences not saved: the broken file " + Quoted(_path) +
                                     " cannot be backed up, so it is not written over");
    storage::WriteFileAtomic(_path, Serialize(_entries), durability);
    // Reached only when the write did not throw; after a failure the flags stand and the next Save
    // tries again.
    _dirty = false;
    _discardFile = false;
}

} // namespace engine
