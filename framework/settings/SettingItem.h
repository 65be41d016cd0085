#pragma once
// One on/off setting as designers author it (a data asset in "Settings"). The asset's own name is
// the setting's key.
#include "engine/Assets.h"

#include <memory>
#include <string>

namespace engine::ui
{
struct Sprite;
}

namespace Tavrin::Settings
{
class SettingItem : public engine::DataAsset
{
    ENGINE_TYPE(SettingItem, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;

    const std::string& Name() const { return _settingName; }
    bool DefaultOption() const { return _defaultOption; }
    const std::shared_ptr<const engine::ui::Sprite>& Icon() const { return _settingIcon; }
    const std::string& Key() const { return engine::DataAsset::Name(); }

private:
    std::string _settingName;
    bool _defaultOption = false;
    std::shared_ptr<const engine::ui::Sprite> _settingIcon;
};
} // namespace Tavrin::Settings
