/*
 * Checks how the settings panel builds its rows, keeps a group's mark in step with its members and
 * reports changes. The tests work on a clone of the scene's panel, add rows through AddGroup,
 * AddItem and EndGroup, then toggle them. Both panel events write into one Log, so the order
 * between the whole-set event and the per-key events can be compared as a plain list, while Last
 * keeps the newest full set of values.
 */
#include "screens/settings/SettingsPanel.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tavrin::UI;

namespace
{
// Panel is a reference set by FreshPanel before the constructor body runs; that works because the
// MainScene base, with its loaded scene, is built first. The subscriptions wait for the body, when
// Log and Last exist.
struct Settings : screenstest::MainScene
{
    // A fresh copy of the scene's panel: the settings system has filled the scene's own.
    Settings() : Panel(FreshPanel())
    {
        Panel.OnSettingsChanged.Subscribe(
            [this](const SettingsPanel::Values& v)
            {
                Log.push_back("all");
                Last = v;
            });
        Panel.OnValueChanged.Subscribe([this](const std::string& key) { Log.push_back(key); });
    }
    // A sound group with two rows and a plain row, as the settings data lays them out.
    void BuildSound(bool group, bool music, bool fx)
    {
        // Rows added between AddGroup and EndGroup join the group; Borders comes after and stays
        // on the top level. The group's starting value is given separately and may disagree with
        // its rows.
        Sound = Panel.AddGroup("Sound", "SOUND", nullptr, group);
        Music = Panel.AddItem("Music", "MUSIC", nullptr, music);
        Fx = Panel.AddItem("Effects", "FX", nullptr, fx);
        Panel.EndGroup();
        Borders = Panel.AddItem("Borders", "BORDERS", nullptr, true);
    }
    SettingsPanel& FreshPanel()
    {
        engine::GameObject& original = Object("MainContainer/SettingsPanel");
        engine::GameObject* copy = E->Clone(original, original.Parent());
        return *copy->GetComponent<SettingsPanel>();
    }
    // Reads the mark image itself, so a value that changed without its picture is caught.
    static bool MarkShown(SettingsItemPanel* row) { return row->_mark->Enabled(); }

    SettingsPanel& Panel;
    std::vector<std::string> Log;
    SettingsPanel::Values Last;
    SettingsItemPanel *Sound = nullptr, *Music = nullptr, *Fx = nullptr, *Borders = nullptr;
};
} // namespace

TEST_F(Settings, RowsComeFromTheirTemplatesInTwoLevelsAndStackDown)
{
    BuildSound(true, true, true);
    // A group row is its own parent, while an ungrouped row has none.
    EXPECT_EQ(Sound->Parent(), Sound);
    EXPECT_EQ(Music->Parent(), Sound);
    EXPECT_EQ(Borders->Parent(), nullptr);
    EXPECT_EQ(Music->Owner().Name(), "SettingsSubItem");
    EXPECT_EQ(Borders->Owner().Name(), "SettingsItem");
    ASSERT_EQ(Panel.Items().size(), 2u);
    auto* group = dynamic_cast<SettingsPanel::Group*>(Panel.Items()[0].get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->SettingItems.size(), 2u);

    // Laid out in the open menu, each row starts below the one before it.
    Panel.Show();
    auto& canvas = Get<engine::ui::Canvas>("MainContainer");
    canvas.Layout();
    // Far above any row, so the first one passes the check.
    float lastBottom = -1e9f;
    for (auto* row : {Sound, Music, Fx, Borders})
    {
        const engine::ui::Rect& r = row->GetComponent<engine::ui::RectTransform>()->GetRect();
        EXPECT_GE(r.Y, lastBottom) << row->Key();
        EXPECT_GT(r.Height, 0.f);
        lastBottom = r.Y + r.Height;
    }
    const engine::ui::Rect& window =
        Panel._content->Parent()->GetComponent<engine::ui::RectTransform>()->GetRect(); // the window
    EXPECT_LE(lastBottom, window.Y + window.Height);
    EXPECT_TRUE(Log.empty()); // building raises nothing
}

TEST_F(Settings, SwitchingAGroupOffSwitchesItsRowsAndReportsGroupFirstThenEachRow)
{
    BuildSound(true, true, true);
    Sound->Toggle();
    EXPECT_FALSE(Music->Value());
    EXPECT_FALSE(Fx->Value());
    EXPECT_FALSE(Sound->Value());
    EXPECT_FALSE(MarkShown(Music));
    // One toggle raises the whole-set event once, with the new values already in it, then one key
    // event per changed row.
    EXPECT_EQ(Log, (std::vector<std::string>{"all", "SOUND", "MUSIC", "FX"}));
    EXPECT_EQ(Last,
              (SettingsPanel::Values{{"SOUND", false}, {"MUSIC", false}, {"FX", false}, {"BORDERS", true}}));

    Log.clear();
    Panel.Show();
    Sound->_button->Click(); // the row's own button toggles it back on
    EXPECT_TRUE(Music->Value() && Fx->Value() && Sound->Value());
    EXPECT_EQ(Log, (std::vector<std::string>{"all", "SOUND", "MUSIC", "FX"}));
}

TEST_F(Settings, OneRowOffTurnsTheGroupMarkOffAndBackOn)
{
    BuildSound(true, true, true);
    Fx->Toggle();
    EXPECT_FALSE(Sound->Value());
    EXPECT_FALSE(MarkShown(Sound));
    EXPECT_TRUE(Music->Value());
    // SOUND is missing: a group that follows its rows changes value and mark without a report of
    // its own.
    EXPECT_EQ(Log, (std::vector<std::string>{"all", "FX"}));
    Fx->Toggle();
    EXPECT_TRUE(Sound->Value());
    EXPECT_TRUE(MarkShown(Sound));

    Log.clear();
    Borders->Toggle(); // an ungrouped row only reports itself
    EXPECT_EQ(Log, (std::vector<std::string>{"all", "BORDERS"}));
    EXPECT_FALSE(Last.at("BORDERS"));
}

TEST_F(Settings, AnEmptyGroupStaysOn)
{
    SettingsItemPanel* empty = Panel.AddGroup("Extras", "EXTRAS", nullptr, true);
    Panel.EndGroup();
    // A group is on while none of its rows is off. With no rows that always holds, so the toggle
    // leaves it on but still reports.
    empty->Toggle();
    EXPECT_TRUE(empty->Value());
    EXPECT_TRUE(MarkShown(empty));
    EXPECT_EQ(Log, (std::vector<std::string>{"all", "EXTRAS"}));
}

TEST_F(Settings, UpdateDataMakesAGroupMarkAgreeWithItsLoadedRows)
{
    BuildSound(false, true, true);
    EXPECT_FALSE(MarkShown(Sound));
    // The group was built as off over two rows that are on; UpdateData works its value out from
    // the rows.
    Panel.UpdateData();
    EXPECT_TRUE(Sound->Value());
    EXPECT_TRUE(MarkShown(Sound));
    // Every row but the group row, in list order (ungrouped rows come first in the top-level list).
    EXPECT_EQ(Log, (std::vector<std::string>{"all", "MUSIC", "all", "FX", "all", "BORDERS"}));
}

TEST_F(Settings, BuildingErrorsAndRepeatedKeys)
{
    Panel.AddGroup("A", "A", nullptr, true);
    try
    {
        Panel.AddGroup("B", "B", nullptr, true);
        FAIL() << "a group inside a group";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Group incomplete!");
    }
    // The refused group leaves A open, so this first EndGroup succeeds.
    Panel.EndGroup();
    try
    {
        Panel.EndGroup();
        FAIL() << "a group closed twice";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Group not started!");
    }
    SettingsItemPanel* twin = Panel.AddItem("A again", "A", nullptr, true);
    // Adding a second row with a used key is accepted; the clash throws at the toggle.
    EXPECT_THROW(twin->Toggle(), std::runtime_error);
}
