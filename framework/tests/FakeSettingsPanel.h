#pragma once
// A settings menu without rows on screen for the framework's tests: it keeps the values and groups and
// relays toggles as the real panel does.
#include "framework/ui/SettingsPanelBase.h"

#include <optional>
#include <string>
#include <vector>

namespace testkit
{
class FakeSettingsPanel : public Tavrin::UI::SettingsPanelBase
{
    ENGINE_TYPE(FakeSettingsPanel, Tavrin::UI::SettingsPanelBase)
public:
    engine::Component* AddItem(const std::string& name, const std::string& key, Icon icon,
                               bool option) override;
    engine::Component* AddGroup(const std::string& name, const std::string& key, Icon icon,
                                bool option) override;
    void EndGroup() override;
    void UpdateData() override;
    void Show() override { ShowMenu("settings"); }
    void Hide() override { HideMenu("settings"); }

    // What a tap on the row does.
    void Toggle(const std::string& key);
    bool Value(const std::string& key) const;
    Tavrin::UI::SettingValues Values() const;

private:
    struct Row
    {
        std::string Key;
        bool Value = false;
        int Group = -1; // index into _groups; the heading's own row carries its group too
    };
    struct Group
    {
        int Heading = -1;
        std::vector<int> Members;
    };

    int Find(const std::string& key) const;
    void Toggled(int row);

    std::vector<Row> _rows;
    std::vector<int> _topLevel; // rows in top-level order, headings included
    std::vector<Group> _groups;
    std::optional<int> _currentGroup;
};
} // namespace testkit
