/*
 * Builds the column of settings rows and keeps each group's head in line with its members. Rows
 * added between AddGroup and EndGroup join that group; others stand alone. Each tap reaches
 * Toggled, which settles the group first and then reports all values, followed by the changed
 * keys. UpdateData sends the loaded values down the same path.
 */
#include "screens/settings/SettingsPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <stdexcept>

namespace Tavrin::UI
{
ENGINE_REGISTER(SettingsPanel, "Tavrin.UI.SettingsPanel")
ENGINE_REGISTER(SettingsClearSavesButton, "Tavrin.UI.SettingsClearSavesButton")

void SettingsPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_1levelPrefab", _1levelPrefab);
    r.Field("_2levelPrefab", _2levelPrefab);
    r.Field("_content", _content);
    r.Field("_clearSavesButton", _clearSavesButton);
}

SettingsItemPanel* SettingsPanel::CreateRow(const std::string& prefab, const std::string& name,
                                            const std::string& key, SpritePtr icon, bool option)
{
    engine::GameObject* made = GetEngine().Instantiate(prefab, _content.operator->());
    auto* row = made->GetComponent<SettingsItemPanel>();
    if (!row) throw std::runtime_error("Template " + prefab + " has no SettingsItemPanel");
    // Rows stack down from the top of the content in creation order.
    if (auto* rect = made->GetComponent<engine::ui::RectTransform>())
    {
        // With rows 100 high and a spacing of 8, the y values are 0, 108 and 216. A template
        // without a RectTransform keeps its own position and takes up no space in the column.
        rect->AnchoredPosition.y = _nextRowY;
        _nextRowY += rect->SizeDelta.y + ROW_SPACING;
    }
    row->Initialize(name, key, std::move(icon));
    row->SetToggle(option);
    row->OnToggle.Subscribe([this](SettingsItemPanel* toggled) { Toggled(toggled); });
    return row;
}

SettingsItemPanel* SettingsPanel::AddItem(const std::string& name, const std::string& key, SpritePtr icon,
                                          bool option)
{
    // An open group decides both the template and the parent, so the same call makes a member row
    // or a standalone one depending on where it falls between AddGroup and EndGroup.
    SettingsItemPanel* row =
        CreateRow(_currentGroup ? _2levelPrefab : _1levelPrefab, name, key, std::move(icon), option);
    if (_currentGroup)
    {
        row->SetParent(_currentGroup->SettingItem.Get());
        _currentGroup->SettingItems.emplace_back(row);
    }
    else
    {
        auto item = std::make_unique<Item>();
        item->SettingItem.Reset(row);
        _settingItems.push_back(std::move(item));
    }
    return row;
}

SettingsItemPanel* SettingsPanel::AddGroup(const std::string& name, const std::string& key, SpritePtr icon,
                                           bool option)
{
    // Groups do not nest: the open one has to be ended before the next begins.
    if (_currentGroup) throw std::runtime_error("Group incomplete!");
    SettingsItemPanel* row = CreateRow(_1levelPrefab, name, key, std::move(icon), option);
    // Being its own parent lets FindGroup reach the group from the head as well as from a member.
    row->SetParent(row);
    auto group = std::make_unique<Group>();
    group->SettingItem.Reset(row);
    // The pointer is taken before the move empties the unique_ptr. It stays valid when the list
    // grows, because the list holds owning pointers and the Group itself does not move.
    _currentGroup = group.get();
    _settingItems.push_back(std::move(group));
    return row;
}

void SettingsPanel::EndGroup()
{
    if (!_currentGroup) throw std::runtime_error("Group not started!");
    _currentGroup = nullptr;
}

void SettingsPanel::UpdateData()
{
    // Toggled never adds rows, so the lists stay put while this walks them.
    for (auto& item : _settingItems)
    {
        // Heads are passed over because Toggled on a head would force its loaded value onto all
        // members. Run for a member, it works the head's mark out from the members instead.
        if (auto* group = dynamic_cast<Group*>(item.get()))
        {
            for (auto& row : group->SettingItems)
                if (SettingsItemPanel* r = row.Get()) Toggled(r);
        }
        else if (SettingsItemPanel* r = item->SettingItem.Get())
            Toggled(r);
    }
}

// Gives null for an ungrouped row, which Toggled then reports without touching other rows.
SettingsPanel::Group* SettingsPanel::FindGroup(const SettingsItemPanel* row) const
{
    const SettingsItemPanel* parent = row->Parent();
    if (!parent) return nullptr;
    for (auto it = _settingItems.rbegin(); it != _settingItems.rend(); ++it)
        if (auto* group = dynamic_cast<Group*>(it->get()); group && group->SettingItem.Get() == parent)
            return group;
    return nullptr;
}

// Gathers heads and standalone rows first, then group members, into one set. Keys must be unique
// across the whole menu, heads included, since a repeated key throws.
SettingsPanel::Values SettingsPanel::CollectValues() const
{
    Values values;
    auto put = [&values](const engine::Ref<SettingsItemPanel>& ref)
    {
        const SettingsItemPanel* row = ref.Get();
        if (!row) return;
        if (!values.emplace(row->Key(), row->Value()).second)
            throw std::runtime_error("An item with the same key has already been added. Key: " + row->Key());
    };
    for (auto& item : _settingItems)
        put(item->SettingItem);
    for (auto& item : _settingItems)
        if (auto* group = dynamic_cast<Group*>(item.get()))
            for (auto& row : group->SettingItems)
                put(row);
    return values;
}

// A tap on a head gives its value to each member; a tap on a member changes only the head. With
// members on, on and off the head is off, and switching the third on turns the head on too.
void SettingsPanel::Toggled(SettingsItemPanel* itemPanel)
{
    std::vector<std::string> memberKeys;
    if (Group* group = FindGroup(itemPanel))
    {
        SettingsItemPanel* head = group->SettingItem.Get();
        const bool fromHead = itemPanel == head;
        bool allOn = true;
        for (auto& ref : group->SettingItems)
        {
            SettingsItemPanel* row = ref.Get();
            if (!row) continue;
            if (fromHead)
            {
                // SetToggle raises no event, so setting the members does not lead back into
                // Toggled.
                row->SetToggle(head->Value());
                memberKeys.push_back(row->Key());
            }
            // Read after the member has been set, so following a tap on the head this already sees
            // the new values.
            allOn = allOn && row->Value();
        }
        head->SetToggle(allOn);
    }
    // Listeners may rebuild or close the menu: keep what is needed before calling out.
    const std::string key = itemPanel->Key();
    OnSettingsChanged.Raise(CollectValues());
    // The tapped row's key goes out first, then the members' keys if it was a head. A head changed
    // by a member's tap shows only in the collected values.
    OnValueChanged.Raise(key);
    for (const std::string& member : memberKeys)
        OnValueChanged.Raise(member);
}

// Looks for the panel on the same object and gives null when there is none.
engine::ui::Button* SettingsClearSavesButton::ClearSavesButton()
{
    auto* panel = GetComponent<SettingsPanel>();
    return panel ? panel->ClearSavesButton() : nullptr;
}
} // namespace Tavrin::UI
