/*
 * Checks the top bar of the main scene: its calendar, its statistics labels, and how it draws
 * icons and typed names. The scene is loaded while the country is still being chosen, so days pass
 * only through the test's own NextDay calls. Two tests fill a draw list from the canvas, because
 * they inspect the glyphs and sprites that were laid out and not just the stored string.
 */
#include "screens/hud/TopPanel.h"
#include "engine/render/TextLayout.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>

using Tavrin::UI::TopPanel;

namespace
{
struct TopPanelScene : screenstest::MainScene
{
    TopPanelScene() : MainScene(false) {}
    TopPanel& Panel() { return *Service->GetElementByType<TopPanel>(); }
    std::string Label(const engine::Ref<engine::ui::Text>& t) { return t->GetText(); }
};
} // namespace

TEST_F(TopPanelScene, CalendarRunsThirtyDayMonthsAndWritesMonthAndYearOnlyWhenTheMonthTurns)
{
    struct Case
    {
        // Days passed since the scene's start on 1 January 2000. With 30-day months, 360 = 12 * 30
        // gives 1 January 2001 and 390 gives 1 February 2001.
        int Days;
        const char* Day;
        const char* Month;
        const char* Year;
    };
    // The scene's own month and year texts stand until the first month change.
    const Case cases[] = {{0, "01", "JAN", "2000"},   {8, "09", "JAN", "2000"},   {9, "10", "JAN", "2000"},
                          {29, "30", "JAN", "2000"},  {30, "01", "FEB", "2000"},  {359, "30", "DEC", "2000"},
                          {360, "01", "JAN", "2001"}, {389, "30", "JAN", "2001"}, {390, "01", "FEB", "2001"}};
    TopPanel& panel = Panel();
    EXPECT_EQ(Label(panel.date2), "JAN");
    EXPECT_EQ(Label(panel.date3), "2000");
    // Carries over from case to case: the one panel only moves forward, so the cases must stay in
    // rising order of Days.
    int done = 0;
    for (const Case& c : cases)
    {
        for (; done < c.Days; ++done)
            panel.NextDay();
        SCOPED_TRACE(c.Days);
        // Before the first NextDay the day label still holds the scene's own text, so it is not
        // compared.
        if (c.Days > 0)
        {
            EXPECT_EQ(Label(panel.date1), c.Day);
        }
        EXPECT_EQ(Label(panel.date2), c.Month);
        EXPECT_EQ(Label(panel.date3), c.Year);
    }
}

TEST_F(TopPanelScene, StatisticsArrowAndButtons)
{
    TopPanel& panel = Panel();
    panel.StatsUpdate("<sprite=3>4<sprite=4>2<sprite=5>1", 0, "+1.5K/s");
    EXPECT_EQ(Label(panel.regions), "0");
    EXPECT_EQ(Label(panel.armyCount), "<sprite=3>4<sprite=4>2<sprite=5>1");
    EXPECT_EQ(Label(panel.income), "+1.5K/s");
    panel.UpdateIncome("+2/s");
    EXPECT_EQ(Label(panel.income), "+2/s");
    // UpdateIncome leaves the region count as StatsUpdate wrote it.
    EXPECT_EQ(Label(panel.regions), "0");

    EXPECT_FALSE(panel.arrow->ActiveSelf());
    panel.SetActiveArrow(true);
    EXPECT_TRUE(panel.arrow->ActiveSelf());
    EXPECT_NE(panel.InspectionListButton(), nullptr);
    EXPECT_NE(panel.PlyerNameTextField(), nullptr);
}

TEST_F(TopPanelScene, ForcesTextDrawsTheArmyIconsFromTheTextSheet)
{
    TopPanel& panel = Panel();
    panel.StatsUpdate("<sprite=3>4 <sprite=4>2 <sprite=5>1", 3, "+0/s");
    E.Frames(1);
    engine::ui::DrawList list;
    // LastLayout is read after this call, so it describes the text as just drawn.
    Get<engine::ui::Canvas>("MainContainer").Populate(list);
    EXPECT_EQ(panel.armyCount->LastLayout().Sprites.size(), 3u);
    for (const auto& s : panel.armyCount->LastLayout().Sprites)
        EXPECT_TRUE(s.Index >= 3 && s.Index <= 5);
}

TEST_F(TopPanelScene, ATypedNameIsKeptAndShownExactlyMarkupAndAll)
{
    TopPanel& panel = Panel();
    const std::string typed = "<sprite=0><b>Ar</b>&amp;"; // within the field's limit
    panel.PlyerNameTextField()->SetText(typed);
    EXPECT_EQ(panel.PlyerNameTextField()->GetText(), typed);
    engine::ui::Text* label = panel.PlyerNameTextField()->TextComponent.Get();
    ASSERT_NE(label, nullptr);
    engine::ui::DrawList list;
    Get<engine::ui::Canvas>("MainContainer").Populate(list);
    EXPECT_FALSE(label->RichText);
    EXPECT_TRUE(label->LastLayout().Sprites.empty());
    std::u32string drawn;
    // Rebuilds the drawn text from its code points: the tags must come out as plain characters,
    // and the sprite tag must not become an icon.
    for (const auto& g : label->LastLayout().Glyphs)
        drawn += g.Codepoint;
    EXPECT_NE(drawn.find(U"<sprite=0><b>Ar</b>&amp;"), std::u32string::npos);
}
