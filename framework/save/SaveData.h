#pragma once
// The record a saveable subject hands over and receives: its key, the value and the slot.
#include "engine/storage/Value.h"

#include <string>

namespace Tavrin::Gameplay::SaveLoad
{
struct SaveData
{
    std::string Key;
    engine::Value Data; // null when nothing is stored
    int Slot = -1;      // negative: the store's default slot

    SaveData() = default;
    // Takes the store's default slot.
    SaveData(std::string key, engine::Value data);
    SaveData(std::string key, engine::Value data, int slot) : Key(std::move(key)), Data(std::move(data)), Slot(slot) {}

    bool operator==(const SaveData& o) const { return Key == o.Key && Slot == o.Slot && Data == o.Data; }
};
} // namespace Tavrin::Gameplay::SaveLoad
