#pragma once
// The publisher's small records in the preference store: a JSON object, scrambled (XOREncryption) and
// stored as a string. A record that cannot be read back is logged and taken as absent, so the caller
// starts a new one and its next write replaces the damaged text; it never stops the game.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Brimlet
{
using RecordJson = nlohmann::ordered_json;

// Nullopt for an absent or empty entry, and (after a warning naming the key) for one that cannot be
// unscrambled, parsed, or that shape() turns down by returning false or throwing.
std::optional<RecordJson> ReadStoredRecord(const std::string& key,
                                           const std::function<bool(const RecordJson&)>& shape = {});
// Scrambles and stores the record, then writes the preference file; nothing for a null record.
void WriteStoredRecord(const std::string& key, const RecordJson& record);
// Writes the preference file now; a failure is logged, the entries stay in memory.
void SavePreferences();
} // namespace Brimlet
