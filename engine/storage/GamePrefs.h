#pragma once
// The engine's preference store for the running game: one Preferences file in the data folder.
#include "engine/storage/Preferences.h"

namespace engine
{
class GamePrefs
{
public:
    // The store of the current engine's data folder (opened on first use, again when the folder changes).
    static Preferences& Get();
};
} // namespace engine
