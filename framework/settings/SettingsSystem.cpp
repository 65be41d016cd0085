/*
 * Builds the settings panel from a serialized layout and ties it to the preference store.
 * Initialize subscribes to the panel first, then walks the layout, resolving entries to loaded
 * assets by key and handing the panel their stored values. From then on control runs the other
 * way: a settings change writes the panel's values through Save, and a single value change is
 * raised again under its key for other systems.
 */
#include "framework/settings/SettingsSystem.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/OpenUrl.h"
#include "engine/storage/GamePrefs.h"
#include "engine/storage/SaveErrors.h"
#include "engine/ui/Button.h"

#include <stdexcept>

ENGINE_REGISTER(Tavrin::Settings::SettingsSystem, "Tavrin.Settings.SettingsSystem")

namespace Tavrin::Settings
{
void SettingsSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_settingsButton", _settingsButton);
    r.Field("_settingsPanel", _settingsPanel);
    r.Field("_settingElements", _settingElements);
    r.Field("_privacyPolicy", _privacyPolicy);
    r.Field("_url", _url);
}

void SettingsSystem::SetButtons(engine::ui::Button* settingsButton, engine::ui::Button* privacyPolicy)
{
    _settingsButton = settingsButton;
    _privacyPolicy = privacyPolicy;
}

void SettingsSystem::Initialize(SystemHandler* /*systemHandler*/)
{
    UI::SettingsPanelBase* panel = _settingsPanel.Get();
    if (!panel) throw std::runtime_error("SettingsSystem on " + Owner().Name() + " has no settings panel");

    // The click handler keeps a Ref and asks it again on each click instead of holding the raw
    // pointer, so a panel destroyed in the meantime is skipped.
    engine::Ref<UI::SettingsPanelBase> panelRef(panel);
    if (auto* button = _settingsButton.Get())
        _connections += button->OnClick.Subscribe(
            [panelRef]
            {
                if (auto* p = panelRef.Get()) p->Show();
            });
    _connections += panel->OnSettingsChanged.Subscribe([](const UI::SettingValues& data) { Save(data); });
    _connections +=
        panel->OnValueChanged.Subscribe([this](const std::string& key) { OnValueChanged.Raise(key); });

    // FindItem returns references into these assets, so the vector has to stay alive until the
    // loop is done.
    auto items = GetEngine().GetAssets().LoadAll<SettingItem>(SETTINGS_FOLDER);
    for (const SettingItemElement& element : _settingElements)
    {
        switch (element.ElementType)
        {
        case ElementType::DEFAULT:
        {
            const SettingItem& item = FindItem(items, element);
            panel->AddItem(item.Name(), item.Key(), item.Icon(),
                           LoadSetting(item.Key(), item.DefaultOption()));
            break;
        }
        // A group header is a setting in its own right, with a key and a stored value. The layout
        // DEFAULT A, START_GROUP B, DEFAULT C, END_GROUP becomes AddItem(A), AddGroup(B),
        // AddItem(C), EndGroup().
        case ElementType::START_GROUP:
        {
            const SettingItem& item = FindItem(items, element);
            panel->AddGroup(item.Name(), item.Key(), item.Icon(),
                            LoadSetting(item.Key(), item.DefaultOption()));
            break;
        }
        case ElementType::END_GROUP:
            panel->EndGroup();
            break;
        }
    }
    panel->UpdateData();

    if (auto* privacy = _privacyPolicy.Get())
        _connections += privacy->OnClick.Subscribe([this] { RedirectURL(); });
}

// The first asset with a matching key wins. A layout entry without an asset throws, which ends
// Initialize before the panel's UpdateData.
const SettingItem& SettingsSystem::FindItem(const std::vector<std::shared_ptr<SettingItem>>& items,
                                            const SettingItemElement& element) const
{
    for (auto& item : items)
        if (item->Key() == element.Type) return *item;
    throw std::runtime_error("Setting item " + element.Type + " is not found in " + SETTINGS_FOLDER + "!");
}

bool SettingsSystem::LoadSetting(const std::string& key, bool defaultOption)
{
    // Values are stored as integers and only exactly 1 reads as on. The key "MUSIC" is looked up
    // as "MUSIC_SETTING"; the default takes the same route, so true becomes 1 and compares equal.
    return engine::GamePrefs::Get().GetInt(key + KEY_SUFFIX, defaultOption ? 1 : 0) == 1;
}

void SettingsSystem::Save(const UI::SettingValues& data)
{
    auto& prefs = engine::GamePrefs::Get();
    // All values are set before the single Save below, so one write covers the whole set.
    for (auto& [key, value] : data)
        prefs.SetInt(key + KEY_SUFFIX, value ? 1 : 0);
    // written through at once: a crash right after a toggle must not lose it
    try
    {
        prefs.Save();
    }
    catch (const engine::SaveError& e)
    {
        // Kept in memory: the next change and the quit try again, and a quit that fails says so.
        engine::Log::Error(std::string("Couldn't write the settings, keeping them for the next try: ") +
                           e.what());
    }
}

void SettingsSystem::RedirectURL() const
{
    engine::OpenUrl(_url);
}
} // namespace Tavrin::Settings
