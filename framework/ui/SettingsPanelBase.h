#pragma once
// The settings menu as the framework sees it: rows added in layout order, and the two change events.
// The screens layer derives the real panel.
#include "engine/Event.h"
#include "framework/ui/UIPanel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui
{
struct Sprite;
}

namespace Tavrin::UI
{
// Every setting key with its value, in the panel's row order.
using SettingValues = std::vector<std::pair<std::string, bool>>;

class SettingsPanelBase : public UIPanel
{
    ENGINE_TYPE(SettingsPanelBase, UIPanel)
public:
    using Icon = std::shared_ptr<const engine::ui::Sprite>;

    virtual void AddItem(const std::string& name, const std::string& key, const Icon& icon, bool option) = 0;
    virtual void AddGroup(const std::string& name, const std::string& key, const Icon& icon, bool option) = 0;
    virtual void EndGroup() = 0;
    // Applies every row once, as if each were toggled to its own value.
    virtual void UpdateData() = 0;

    engine::Event<const SettingValues&> OnSettingsChanged;
    engine::Event<const std::string&> OnValueChanged;
};
} // namespace Tavrin::UI
