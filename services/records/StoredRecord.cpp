/*
 * Moves small JSON records between memory and the preference store, scrambling on the way in and
 * unscrambling on the way out. Reading reports failure as an absent value, and writing ends with a
 * save whose errors are only logged, so callers need no handlers of their own for either case.
 */
#include "services/records/StoredRecord.h"

#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"
#include "services/records/XOREncryption.h"

namespace Brimlet
{
std::optional<RecordJson> ReadStoredRecord(const std::string& key,
                                           const std::function<bool(const RecordJson&)>& shape)
{
    engine::Preferences& prefs = engine::GamePrefs::Get();
    if (!prefs.HasKey(key)) return std::nullopt;
    const std::string stored = prefs.GetString(key);
    // An absent or empty entry returns without a warning, since a first run looks like this.
    if (stored.empty()) return std::nullopt;
    std::string problem;
    try
    {
        // Unscrambling, parsing and the shape check share one try, so a throw from any of them
        // becomes the logged problem.
        RecordJson record = RecordJson::parse(XOREncryption::Decrypt(stored, XOREncryption::KEY));
        if (!record.is_object())
            problem = "it is not an object";
        else if (shape && !shape(record))
            problem = "its fields are not what the record holds";
        else
            return record;
    }
    catch (const std::exception& e)
    {
        problem = e.what();
    }
    engine::Log::Warning("[Brimlet] The stored record \"" + key + "\" cannot be read (" + problem +
                         "); a new one replaces it");
    return std::nullopt;
}

void WriteStoredRecord(const std::string& key, const RecordJson& record)
{
    if (record.is_null()) return;
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character; the
    // default handler would throw.
    const std::string text = record.dump(-1, ' ', false, RecordJson::error_handler_t::replace);
    if (text.empty()) return;
    engine::GamePrefs::Get().SetString(key, XOREncryption::Encrypt(text, XOREncryption::KEY));
    SavePreferences();
}

void SavePreferences()
{
    try
    {
        engine::GamePrefs::Get().Save();
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(std::string("[Brimlet] The preferences cannot be written: ") + e.what());
    }
}
} // namespace Brimlet
