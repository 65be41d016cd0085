#pragma once
// The settings menu: a column of on/off rows, some gathered under a group row whose mark is on
// exactly while all its rows are on and whose toggle switches them all; and the clear-saves button.
// The settings system builds the rows and listens to the two change events.
#include "engine/ui/Button.h"
#include "framework/ui/SaveClearContracts.h"
#include "framework/ui/SettingsPanelBase.h"
#include "screens/settings/SettingsItemPanel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::UI
{
class SettingsPanel : public SettingsPanelBase
{
    ENGINE_TYPE(SettingsPanel, SettingsPanelBase)
public:
    static constexpr const char* MENU_NAME = "settings";
    // Space between stacked rows, canvas units.
    static constexpr float ROW_SPACING = 8.f;

    struct Item
    {
        virtual ~Item() = default;
        engine::Ref<SettingsItemPanel> SettingItem;
    };
    struct Group : Item
    {
        std::vector<engine::Ref<SettingsItemPanel>> SettingItems;
    };
    using Values = SettingValues;

    void BindFields(engine::FieldReader& r) override;
    void Show() override { ShowMenu(MENU_NAME); }
    void Hide() override { HideMenu(MENU_NAME); }

    SettingsItemPanel* AddItem(const std::string& name, const std::string& key, SpritePtr icon,
                               bool option) override;
    SettingsItemPanel* AddGroup(const std::string& name, const std::string& key, SpritePtr icon,
                                bool option) override;
    void EndGroup() override;
    // Runs Toggled for every row but the group rows, so marks and listeners reflect the loaded values.
    void UpdateData() override;
    void Toggled(SettingsItemPanel* itemPanel);

    engine::ui::Button* ClearSavesButton() const { return _clearSavesButton.Get(); }
    const std::vector<std::unique_ptr<Item>>& Items() const { return _settingItems; }

    std::string _1levelPrefab = "Templates/UI/SettingsItem";
    std::string _2levelPrefab = "Templates/UI/SettingsSubItem";
    engine::Ref<engine::GameObject> _content;
    engine::Ref<engine::ui::Button> _clearSavesButton;

private:
    SettingsItemPanel* CreateRow(const std::string& prefab, const std::string& name, const std::string& key,
                                 SpritePtr icon, bool option);
    Group* FindGroup(const SettingsItemPanel* row) const;
    Values CollectValues() const;

    std::vector<std::unique_ptr<Item>> _settingItems;
    Group* _currentGroup = nullptr;
    float _nextRowY = 0.f;
};

// Hands the settings panel's clear-saves button to the save clearer (a panel cannot also be this
// component, so this one sits beside it on the panel's object).
class SettingsClearSavesButton : public ClearSavesButtonOwner
{
    ENGINE_TYPE(SettingsClearSavesButton, ClearSavesButtonOwner)
public:
    engine::ui::Button* ClearSavesButton() override;
};
} // namespace Tavrin::UI
