/*
 * Declares a component that is also a system. Its fields come from BindFields or, in code, from
 * the setters, and the panel, layout and buttons have to be in place before Initialize, which
 * reads them once. The value helpers are static and work on the shared preference store, so other
 * code can read a setting by key without holding the system.
 */
#pragma once
// The player's on/off settings: fills the settings panel from the setting assets in layout order,
// stores every value in the preference store under key + "_SETTING" and relays each change by key.
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "framework/runtime/ISystem.h"
#include "framework/settings/SettingItem.h"
#include "framework/ui/SettingsPanelBase.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui
{
class Button;
}

namespace Tavrin::Settings
{
class SettingsSystem : public engine::Component, public ISystem
{
    ENGINE_TYPE(SettingsSystem, engine::Component)
public:
    static constexpr const char* SETTINGS_FOLDER = "Settings";
    // Part of the stored key: changing it would make choices saved earlier read as their defaults.
    static constexpr const char* KEY_SUFFIX = "_SETTING";

    enum class ElementType
    {
        DEFAULT = 0,
        START_GROUP = 1,
        END_GROUP = 2,
    };

    struct SettingItemElement
    {
        SettingsSystem::ElementType ElementType = SettingsSystem::ElementType::DEFAULT;
        // Compared with SettingItem::Key() to find the asset; not looked at for END_GROUP.
        std::string Type;
        void BindFields(engine::FieldReader& r)
        {
            r.Field("ElementType", ElementType);
            r.Field("Type", Type);
        }
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(SystemHandler* systemHandler) override;

    static bool LoadSetting(const std::string& key, bool defaultOption);
    // Consults no asset: a key that was never saved reads as off, whatever its asset's default is.
    static bool GetValue(const std::string& type) { return LoadSetting(type, false); }
    static void Save(const UI::SettingValues& data);
    void RedirectURL() const;

    // Scene wiring done in code (tests, stand-in scenes).
    void SetPanel(UI::SettingsPanelBase* panel) { _settingsPanel = panel; }
    void SetLayout(std::vector<SettingItemElement> elements) { _settingElements = std::move(elements); }
    void SetButtons(engine::ui::Button* settingsButton, engine::ui::Button* privacyPolicy);
    // Read at click time, so unlike the layout it can still change after Initialize.
    void SetUrl(std::string url) { _url = std::move(url); }

    // Carries only the key; a listener has to look the value up itself.
    engine::Event<const std::string&> OnValueChanged;

private:
    const SettingItem& FindItem(const std::vector<std::shared_ptr<SettingItem>>& items,
                                const SettingItemElement& element) const;

    engine::Ref<engine::ui::Button> _settingsButton;
    engine::Ref<UI::SettingsPanelBase> _settingsPanel;
    std::vector<SettingItemElement> _settingElements;
    engine::Ref<engine::ui::Button> _privacyPolicy;
    std::string _url;
    // Declared last, so it is destroyed before the other members that its handlers reach through
    // this.
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Settings
