/*
 * Reads a setting's name, default and icon, turning the icon's authored path into a sprite while
 * binding.
 */
#include "framework/settings/SettingItem.h"

#include "engine/Fields.h"
#include "engine/ui/Sprite.h"

ENGINE_REGISTER(Tavrin::Settings::SettingItem, "Tavrin.Settings.SettingItem")

namespace Tavrin::Settings
{
void SettingItem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_settingName", _settingName);
    r.Field("_defaultOption", _defaultOption);
    std::string icon;
    r.Field("_settingIcon", icon);
    if (!icon.empty())
    {
        // Only an item that names an icon needs the asset store; without one, binding fails
        // instead of leaving the icon empty.
        if (!r.Context() || !r.Context()->AssetStore)
            throw engine::FieldError("no asset store to load " + icon);
        _settingIcon = engine::ui::LoadSprite(*r.Context()->AssetStore, icon);
    }
}
} // namespace Tavrin::Settings
