#pragma once
// A save in which the player chose a country: the main scene starts in play, not in the country choice.
#include "engine/storage/SaveFile.h"
#include "engine/testing/TestEngine.h"

#include <filesystem>
#include <string>

namespace apptest
{
inline void SavePlayerCountry(const std::filesystem::path& dataDir, const std::string& countryKey = "IND")
{
    engine::SaveFile::Open(dataDir / "save.json")
        ->Set("Slot0_Player", engine::Value(engine::Value::Map{{"CountryKey", countryKey}}));
}

// A new engine on the same data folder and clock, after a normal quit; the caller loads the scene again.
inline void RestartEngine(engine::testing::TestEngine& e)
{
    e->Shutdown();
    engine::EngineOptions o;
    o.AssetsRoot = e->GetAssets().Root();
    o.DataDir = e.Data.Path();
    o.Clock = e.Clock;
    e.Instance.reset();
    e.Instance = std::make_unique<engine::Engine>(o);
}
} // namespace apptest
