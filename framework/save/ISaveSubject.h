#pragma once
// A saveable object: observers hand it its stored record at start, store its record when it reports
// a change and load it again when it asks.
#include "engine/Event.h"
#include "framework/save/SaveData.h"

#include <string>

namespace Tavrin::Gameplay::SaveLoad
{
class ISaveSubject
{
public:
    virtual ~ISaveSubject() = default;
    virtual std::string Key() const = 0;
    virtual int Slot() const = 0;
    virtual bool Active() const = 0;
    virtual void Load(const SaveData& data) = 0;
    virtual SaveData GetData() = 0;
    // The argument is the subject whose record is stored (not always the raiser).
    virtual engine::Event<ISaveSubject*>& OnDataChanged() = 0;
    // The argument is the subject to load (not always the raiser).
    virtual engine::Event<ISaveSubject*>& OnLoadRequest() = 0;
};
} // namespace Tavrin::Gameplay::SaveLoad
