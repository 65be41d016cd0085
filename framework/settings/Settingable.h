#pragma once
// Marks of the things that follow a setting: plain objects name one key, scene components a list.
#include "engine/Fields.h"
#include "engine/Object.h"

#include <string>
#include <vector>

namespace Tavrin::Settings
{
class Settingable
{
public:
    virtual ~Settingable() = default;
    std::string settingType;
};

struct SettingsType
{
    std::string SettingType;
    void BindFields(engine::FieldReader& r) { r.Field("SettingType", SettingType); }
};

class SettingableMono : public engine::Component
{
    ENGINE_TYPE(SettingableMono, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override
    {
        Super::BindFields(r);
        r.Field("settingTypes", settingTypes);
    }
    std::vector<SettingsType> settingTypes;
};
} // namespace Tavrin::Settings
