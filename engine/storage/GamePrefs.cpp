/*
 * Opens the preference store on first use and hands out a reference that stays valid until a call
 * finds the data folder changed.
 */
#include "engine/storage/GamePrefs.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <memory>

namespace engine
{
Preferences& GamePrefs::Get()
{
    static std::unique_ptr<Preferences> prefs;
    static std::filesystem::path path;
    std::filesystem::path wanted = Preferences::PathIn(Engine::Current().DataDir());
    if (!prefs || wanted != path)
    {
        path = wanted;
        prefs = std::make_unique<Preferences>(path, [](const std::string& m) { Log::Error(m); });
    }
    return *prefs;
}
} // namespace engine
