/*
 * Checks the settings system from the panel's toggles through to the preference file and the
 * listeners. A small world wires a fake panel, two buttons and a layout to the system, and records
 * each relayed key with the value readable at that moment. Construction only prepares these parts;
 * Start initialises them, so a test can plant stored values or obstacles in between. Keys are
 * stored as 0 or 1 under the item name plus _SETTING.
 */
#include "framework/settings/SettingsSystem.h"
#include "engine/OpenUrl.h"
#include "engine/storage/GamePrefs.h"
#include "engine/ui/Button.h"
#include "framework/tests/FakeSettingsPanel.h"
#include "framework/tests/Harness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Tavrin::Settings::SettingsSystem;
using testkit::FakeSettingsPanel;
using Element = SettingsSystem::SettingItemElement;
using Kind = SettingsSystem::ElementType;

namespace
{
// The registry with one settings system over the test setting items:
// ON_BY_DEFAULT, then the group GROUP { MEMBER_A, MEMBER_B }, then OFF_BY_DEFAULT.
struct SettingsWorld
{
    // Panel, layout, buttons and address are handed over before the system joins the registry,
    // because its initialisation needs them. Nothing is initialised until W.Start() or a direct
    // call to Initialize.
    explicit SettingsWorld(std::vector<Element> layout = DefaultLayout())
    {
        engine::GameObject* o = W.E->CreateObject("Settings");
        Panel = W.E->CreateObject("Panel")->AddComponent<FakeSettingsPanel>();
        Button = W.E->CreateObject("SettingsButton")->AddComponent<engine::ui::Button>();
        Privacy = W.E->CreateObject("Privacy")->AddComponent<engine::ui::Button>();
        System = o->AddComponent<SettingsSystem>();
        System->SetPanel(Panel);
        System->SetLayout(std::move(layout));
        System->SetButtons(Button, Privacy);
        System->SetUrl("https://example.org/privacy?a=1&b='x'");
        W.Registry->AddSystem(o);
        // The listener keeps a pointer to this world, so the world must not be copied or moved
        // once it is built.
        System->OnValueChanged += [this](const std::string& key)
        {
            Relayed.push_back(key);
            // the value is already stored when a dependent hears the change
            Seen.push_back(SettingsSystem::GetValue(key));
        };
    }

    static std::vector<Element> DefaultLayout()
    {
        return {{Kind::DEFAULT, "ON_BY_DEFAULT"},
                {Kind::START_GROUP, "GROUP"},
                {Kind::DEFAULT, "MEMBER_A"},
                {Kind::DEFAULT, "MEMBER_B"},
                {Kind::END_GROUP, ""},
                {Kind::DEFAULT, "OFF_BY_DEFAULT"}};
    }

    testkit::World W;
    FakeSettingsPanel* Panel = nullptr;
    engine::ui::Button* Button = nullptr;
    engine::ui::Button* Privacy = nullptr;
    SettingsSystem* System = nullptr;
    // Entry i here and entry i of Seen come from the same event: the key heard and the value read
    // at that moment. Clear both before comparing them together.
    std::vector<std::string> Relayed;
    std::vector<bool> Seen;
};

// Reads the preference directly, past the settings system. Stored values are 0 or 1, so -1 means
// the key is absent.
int Stored(const std::string& key)
{
    return engine::GamePrefs::Get().GetInt(key + "_SETTING", -1);
}
} // namespace

TEST(SettingsSystem, DefaultReadsOffUntilInitialisedThenEveryValueIsStored)
{
    SettingsWorld s;
    // Defaults are applied by initialisation, so even an item that is on by default reads off
    // before it.
    EXPECT_FALSE(SettingsSystem::GetValue("ON_BY_DEFAULT"));
    s.W.Start();
    EXPECT_TRUE(SettingsSystem::GetValue("ON_BY_DEFAULT"));
    EXPECT_EQ(Stored("ON_BY_DEFAULT"), 1);
    EXPECT_EQ(Stored("OFF_BY_DEFAULT"), 0);
    EXPECT_EQ(Stored("MEMBER_A"), 1);
    EXPECT_EQ(Stored("MEMBER_B"), 0);
    // one member is off, so the group heading reads off
    EXPECT_EQ(Stored("GROUP"), 0);
    // the first application relays ungrouped rows, then the group's rows, never the heading itself
    EXPECT_EQ(s.Relayed,
              (std::vector<std::string>{"ON_BY_DEFAULT", "OFF_BY_DEFAULT", "MEMBER_A", "MEMBER_B"}));
}

TEST(SettingsSystem, StoredValuesWinOverDefaultsAndReachTheFileAtOnce)
{
    SettingsWorld s;
    // Written after construction but before the start, so initialisation finds 0 stored for an
    // item whose default is on.
    engine::GamePrefs::Get().SetInt("ON_BY_DEFAULT_SETTING", 0);
    s.W.Start();
    EXPECT_FALSE(s.Panel->Value("ON_BY_DEFAULT"));

    s.Panel->Toggle("OFF_BY_DEFAULT");
    // a second store over the same file sees it: the change did not wait for a quit
    engine::Preferences reread(engine::GamePrefs::Get().Path());
    EXPECT_EQ(reread.GetInt("OFF_BY_DEFAULT_SETTING", -1), 1);
    EXPECT_EQ(reread.GetInt("ON_BY_DEFAULT_SETTING", -1), 0);
}

TEST(SettingsSystem, ToggleStoresEverythingThenRelaysTheKey)
{
    SettingsWorld s;
    s.W.Start();
    // Drops the four keys relayed by the start, so that only the toggle is counted.
    s.Relayed.clear();
    s.Seen.clear();
    s.Panel->Toggle("OFF_BY_DEFAULT");
    EXPECT_EQ(s.Relayed, std::vector<std::string>{"OFF_BY_DEFAULT"});
    EXPECT_EQ(s.Seen, std::vector<bool>{true});
}

TEST(SettingsSystem, GroupHeadingRelaysItselfThenEveryMember)
{
    SettingsWorld s;
    s.W.Start();
    s.Relayed.clear();
    s.Seen.clear();
    // MEMBER_A is already on and is relayed all the same: members are announced whether or not
    // their value changed.
    s.Panel->Toggle("GROUP"); // off -> on: every member follows
    EXPECT_EQ(s.Relayed, (std::vector<std::string>{"GROUP", "MEMBER_A", "MEMBER_B"}));
    EXPECT_EQ(s.Seen, (std::vector<bool>{true, true, true}));

    s.Relayed.clear();
    // The heading changes without an event of its own, so a listener interested only in GROUP does
    // not hear of it.
    s.Panel->Toggle("MEMBER_A"); // one member off turns the heading off, relaying only the member
    EXPECT_EQ(s.Relayed, std::vector<std::string>{"MEMBER_A"});
    EXPECT_FALSE(SettingsSystem::GetValue("GROUP"));
}

TEST(SettingsSystem, SettingsButtonOpensThePanelAndPrivacyOpensTheAddressAsOneArgument)
{
    SettingsWorld s;
    std::vector<std::string> opened;
    // Takes the place of the real launcher, so no browser opens. It holds a reference to the local
    // list and must be taken out again before the test ends.
    engine::SetUrlLauncher(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    s.W.Start();
    std::vector<std::string> menus;
    s.Panel->OnMenuActive += [&](const std::string& name, bool open, Tavrin::UI::UIPanel*)
    {
        // The event also reports menus closing; only openings are kept.
        if (open) menus.push_back(name);
    };
    s.Button->Click();
    s.Privacy->Click();
    engine::SetUrlLauncher({});
    EXPECT_EQ(menus, std::vector<std::string>{"settings"});
    // The ampersand and quotes must arrive unchanged, without the address being split or escaped.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy?a=1&b='x'"});
}

TEST(SettingsSystem, LayoutNamingNoItemFailsNamingIt)
{
    for (Kind kind : {Kind::DEFAULT, Kind::START_GROUP})
    {
        SettingsSystem* system = nullptr;
        // The world is never started: Initialize is called directly, so the exception comes
        // straight to the test.
        SettingsWorld s({{kind, "NO_SUCH_SETTING"}});
        system = s.System;
        EXPECT_THROW(
            {
                try
                {
                    // The inner handler checks that the message names the missing item, then
                    // throws again so that the outer check still sees the exception.
                    system->Initialize(s.W.Registry);
                }
                catch (const std::runtime_error& e)
                {
                    EXPECT_NE(std::string(e.what()).find("NO_SUCH_SETTING"), std::string::npos);
                    throw;
                }
            },
            std::runtime_error);
    }
    // a group's end ignores its name
    SettingsWorld s({{Kind::START_GROUP, "GROUP"}, {Kind::END_GROUP, "NO_SUCH_SETTING"}});
    EXPECT_NO_THROW(s.System->Initialize(s.W.Registry));
}

// A folder (or anything that cannot be written) at the preference path: the settings still start,
// the failure is logged naming the file, and the next change tries again.
TEST(SettingsSystem, AnUnwritablePreferenceFileNeverStopsTheStartUp)
{
    SettingsWorld s;
    const std::filesystem::path prefs = engine::Preferences::PathIn(s.W.E->DataDir());
    // The inner folder keeps the directory from being empty, so a plain remove or a rename over it
    // cannot clear the way for the file.
    std::filesystem::create_directories(prefs / "inside");
    engine::LogCapture log;
    s.W.Start();
    EXPECT_TRUE(s.W.Registry->Initialized());
    EXPECT_TRUE(s.W.E->Failures().empty());
    // The value is held in memory even though storing it failed, so the game sees the right
    // setting for this run.
    EXPECT_TRUE(SettingsSystem::GetValue("ON_BY_DEFAULT"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Couldn't write the settings"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, prefs.string()));
    EXPECT_TRUE(std::filesystem::is_directory(prefs / "inside"));

    // With the path free again, one toggle must write everything, including the default that could
    // not be stored at the start.
    std::filesystem::remove_all(prefs);
    s.Panel->Toggle("OFF_BY_DEFAULT");
    engine::Preferences reread(prefs);
    EXPECT_EQ(reread.GetInt("OFF_BY_DEFAULT_SETTING", -1), 1);
    EXPECT_EQ(reread.GetInt("ON_BY_DEFAULT_SETTING", -1), 1);
}
