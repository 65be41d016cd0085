/*
 * Keeps setting rows in one flat vector and ties them into groups by index, which works because
 * rows are only ever appended. AddGroup opens a group, items added before EndGroup become its
 * members, and later items are top-level again. Each change passes through Toggled, which brings
 * heading and members into agreement before it raises the events.
 */
#include "framework/tests/FakeSettingsPanel.h"

#include <stdexcept>

ENGINE_REGISTER(testkit::FakeSettingsPanel, "testkit.FakeSettingsPanel")

namespace testkit
{
using Tavrin::UI::SettingValues;

engine::Component* FakeSettingsPanel::AddItem(const std::string& /*name*/, const std::string& key,
                                              Icon /*icon*/, bool option)
{
    const int index = int(_rows.size());
    // A group of -1 marks a loose row. Members are listed in their group and not in _topLevel, so
    // no row is walked twice.
    _rows.push_back({key, option, _currentGroup.value_or(-1)});
    if (_currentGroup)
        _groups[*_currentGroup].Members.push_back(index);
    else
        _topLevel.push_back(index);
    return this;
}

engine::Component* FakeSettingsPanel::AddGroup(const std::string& /*name*/, const std::string& key,
                                               Icon /*icon*/, bool option)
{
    // Groups cannot nest; the check comes first so that a refused call changes nothing.
    if (_currentGroup) throw std::runtime_error("Group incomplete!");
    const int index = int(_rows.size());
    const int group = int(_groups.size());
    // The heading carries its own group's index: after one loose item, the first group's heading
    // is row 1 with group 0.
    _rows.push_back({key, option, group});
    _groups.push_back({index, {}});
    _topLevel.push_back(index);
    _currentGroup = group;
    return this;
}

void FakeSettingsPanel::EndGroup()
{
    if (!_currentGroup) throw std::runtime_error("Group not started!");
    _currentGroup.reset();
}

void FakeSettingsPanel::UpdateData()
{
    // Headings are skipped because toggling one would overwrite its members; going through the
    // members derives the heading from them instead.
    for (int row : _topLevel)
        if (_rows[row].Group < 0) Toggled(row);
    for (const Group& group : _groups)
        for (int row : group.Members)
            Toggled(row);
}

void FakeSettingsPanel::Toggle(const std::string& key)
{
    const int row = Find(key);
    if (row < 0) throw std::runtime_error("No setting row " + key);
    _rows[row].Value = !_rows[row].Value;
    Toggled(row);
}

bool FakeSettingsPanel::Value(const std::string& key) const
{
    const int row = Find(key);
    return row >= 0 && _rows[row].Value;
}

SettingValues FakeSettingsPanel::Values() const
{
    SettingValues values;
    for (int row : _topLevel)
        values.emplace(_rows[row].Key, _rows[row].Value);
    for (const Group& group : _groups)
        for (int row : group.Members)
            values.emplace(_rows[row].Key, _rows[row].Value);
    return values;
}

int FakeSettingsPanel::Find(const std::string& key) const
{
    for (int i = 0; i < int(_rows.size()); ++i)
        if (_rows[i].Key == key) return i;
    return -1;
}

void FakeSettingsPanel::Toggled(int row)
{
    const int groupIndex = _rows[row].Group;
    const bool isHeading = groupIndex >= 0 && _groups[groupIndex].Heading == row;
    if (groupIndex >= 0)
    {
        Group& group = _groups[groupIndex];
        bool all = true;
        for (int member : group.Members)
        {
            // Copied before it is read, so a heading switched on turns members {false, true} into
            // {true, true} and stays on. Switching one member off turns the heading off.
            if (isHeading) _rows[member].Value = _rows[row].Value;
            all = all && _rows[member].Value;
        }
        _rows[group.Heading].Value = all;
    }
    // Raised once heading and members agree, so listeners get a consistent set of values.
    OnSettingsChanged.Raise(Values());
    OnValueChanged.Raise(_rows[row].Key);
    // A heading changes its members as well, so their keys are announced after its own.
    if (isHeading)
        for (int member : _groups[groupIndex].Members)
            OnValueChanged.Raise(_rows[member].Key);
}
} // namespace testkit
