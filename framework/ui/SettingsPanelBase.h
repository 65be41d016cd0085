#pragma once
// The settings menu as the settings system sees it: rows added in layout order, and the two change
// events. The screens layer derives the real panel.
#include "engine/Event.h"
#include "framework/ui/UIPanel.h"

#include <map>
#include <memory>
#include <string>

namespace engine::ui
{
struct Sprite;
}

namespace Tavrin::UI
{
// Every setting key with its value.
using SettingValues = std::map<std::string, bool>;

class SettingsPanelBase : public UIPanel
{
    ENGINE_TYPE(SettingsPanelBase, UIPanel)
public:
    using Icon = std::shared_ptr<const engine::ui::Sprite>;

    // Each returns the row made. Inside an open group a row joins it.
    virtual engine::Component* AddItem(const std::string& name, const std::string& key, Icon icon,
                                       bool option) = 0;
    // Throws "Group incomplete!" when a group is already open.
    virtual engine::Component* AddGroup(const std::string& name, const std::string& key, Icon icon,
                                        bool option) = 0;
    // Throws "Group not started!" when no group is open.
    virtual void EndGroup() = 0;
    // Applies every row once, as if each were toggled to its own value.
    virtual void UpdateData() = 0;

    // All values after a toggle, then the toggled key, then (for a group row) each member's key.
    engine::Event<const SettingValues&> OnSettingsChanged;
    engine::Event<const std::string&> OnValueChanged;
};
} // namespace Tavrin::UI
