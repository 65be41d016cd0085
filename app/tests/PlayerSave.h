#pragma once
// A save in which the player chose a country: the main scene starts in play, not in the country choice.
#include "engine/storage/SaveFile.h"

#include <filesystem>
#include <string>

namespace apptest
{
inline void SavePlayerCountry(const std::filesystem::path& dataDir, const std::string& countryKey = "IND")
{
    engine::SaveFile::Open(dataDir / "save.json")
        ->Set("Slot0_Player", engine::Value(engine::Value::Map{{"CountryKey", countryKey}}));
}
} // namespace apptest
