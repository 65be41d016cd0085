// The explore dialog, the list of running flights and the region list as the main scene holds them.
#include "conquest/player/PlayerCountryHandler.h"
#include "screens/inspection/InspectionPanel.h"
#include "screens/regionlist/InspectionListPanel.h"
#include "screens/regionlist/InspectionListView.h"
#include "screens/tests/ScreensFixture.h"
#include "world/model/Country.h"
#include "world/model/Region.h"
#include "world/model/Unit.h"

#include <gtest/gtest.h>
#include <regex>

using namespace Tavrin::UI;

namespace
{
// Gives the tests the three region panels of the loaded scene, looked up anew at each call. The
// accessors dereference the result directly, so the panels must exist in the scene.
struct RegionPanels : screenstest::MainScene
{
    InspectionPanel& Dialog() { return *Service->GetElementByType<InspectionPanel>(); }
    CurrentInspectionsPanel& Running() { return *Service->GetElementByType<CurrentInspectionsPanel>(); }
    InspectionListPanel& List() { return *Service->GetElementByType<InspectionListPanel>(); }
    // Builds rows with distinct names and keys, all in one country: row 3 is "Region 3" with key
    // "R3". The last field is the row's index too.
    static std::vector<InspectionData> Rows(int n)
    {
        std::vector<InspectionData> out;
        for (int i = 0; i < n; ++i)
            out.push_back({"", "1", "0", "Region " + std::to_string(i), "R" + std::to_string(i), "IND", i});
        return out;
    }
    // The rows shown on the page, by region name.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        // The elements are reused from page to page, and a slot without a row stays in the list as
        // an inactive object, so counting the elements would not count the rows.
        for (auto& e : List().Elements())
            if (e && e->Owner().ActiveSelf()) out.push_back(e->NameText()->GetText());
        return out;
    }
    // A page label is shown or hidden through its parent object. Its text can be read either way,
    // which the paging test uses.
    bool Shown(engine::ui::Text* pageLabel) { return pageLabel->Transform().Parent()->Object().ActiveSelf(); }
};
} // namespace

TEST_F(RegionPanels, TheDialogShowsOnlyWhileWantedAndOnScreenAndOffersTheAdvertWhenPoor)
{
    InspectionPanel& d = Dialog();
    EXPECT_FALSE(d.Owner().ActiveSelf());
    // Show alone is not enough: the dialog appears when it is both wanted and on screen, and
    // SetVisible supplies the second half.
    d.Show("12", false);
    EXPECT_FALSE(d.Owner().ActiveSelf()) << "its region is not on screen yet";
    d.SetVisible(true);
    EXPECT_TRUE(d.Active());
    EXPECT_TRUE(d.Owner().ActiveSelf());
    // The false passed to Show means the price cannot be paid, so the paying button is locked and
    // the advert is offered in its place.
    EXPECT_FALSE(d.InspectButton()->Interactable);
    EXPECT_TRUE(d.AdvertButton()->Owner().ActiveSelf());
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/InspectionPanel/Pay/Cost").GetText(), "12<sprite=0>");

    d.Show("12", true);
    EXPECT_TRUE(d.InspectButton()->Interactable);
    EXPECT_FALSE(d.AdvertButton()->Owner().ActiveSelf());
    std::vector<bool> asked;
    d.SetInspectionCallback([&](bool byAD) { asked.push_back(byAD); });
    d.InspectButton()->Click();
    // Records the opposite value, so the two callbacks can be told apart. Both clicks pass false,
    // giving false and then true; had the first callback stayed on, there would be three entries.
    d.SetInspectionCallback([&](bool byAD) { asked.push_back(!byAD); });
    d.InspectButton()->Click();
    EXPECT_EQ(asked, (std::vector<bool>{false, true})) << "a new callback replaces the old one";

    d.SetVisible(false);
    EXPECT_FALSE(d.Owner().ActiveSelf());
    // Makes the dialog visible again first, so it is Hide and not the visibility that the last
    // check tests.
    d.SetVisible(true);
    d.Hide();
    EXPECT_FALSE(d.Owner().ActiveSelf());
}

TEST_F(RegionPanels, TheRunningListKeepsOneElementPerRegionInItsOrder)
{
    CurrentInspectionsPanel& list = Running();
    list.UpdateData({{"A", 1.f}, {"B", 0.5f}});
    // A copy, so the later comparisons see the elements as they were after the first update.
    const auto first = list.Elements();
    ASSERT_EQ(first.size(), 2u);
    list.UpdateData({{"B", 0.25f}, {"A", 0.75f}});
    EXPECT_EQ(list.Elements(), first) << "the same keys make nothing new and keep their places";
    // Fills go by key, not by position: A comes second in the new data but keeps the first place
    // and gets 0.75.
    EXPECT_FLOAT_EQ(first[0]->Fill(), 0.75f);
    EXPECT_FLOAT_EQ(first[1]->Fill(), 0.25f);

    list.UpdateData({{"B", 0.2f}, {"C", 1.f}});
    auto now = list.Elements();
    ASSERT_EQ(now.size(), 2u);
    // A is gone, so B moves up to the front and is still the same element, not a new one.
    EXPECT_EQ(now[0], first[1]);
    EXPECT_EQ(now[1]->Key(), "C") << "a new one comes last";
    std::string clicked;
    engine::ScopedConnection c = list.OnClicked.Subscribe([&](const std::string& key) { clicked = key; });
    now[1]->Click();
    EXPECT_EQ(clicked, "C");

    list.UpdateData({});
    EXPECT_TRUE(list.Elements().empty());
    // The list empties at once, while the objects under Content are given a frame to go.
    E.Frames(1);
    EXPECT_EQ(E->Find("MainContainer/CurrentInspectionsPanel/Content")->Children().size(), 0u);
}

TEST_F(RegionPanels, TheRegionListPagesEveryRowAndWrapsAround)
{
    InspectionListPanel& list = List();
    list.Initialize();
    struct Case
    {
        int Rows, Pages;
    };
    // Seven rows fit on a page: 15 rows make 7, 7 and 1, while 14 fill two pages exactly and start
    // no third. An empty list still has one page.
    for (const Case c : {Case{15, 3}, Case{14, 2}, Case{1, 1}, Case{0, 1}})
    {
        SCOPED_TRACE(c.Rows);
        const auto rows = Rows(c.Rows);
        list.UpdateData(&rows);
        EXPECT_EQ(list.Pages(), c.Pages);
        // Each update goes back to the first page.
        EXPECT_EQ(list.CurrentPage(), 0);
        EXPECT_FALSE(Shown(list.PreviousPageText()));
        EXPECT_EQ(Shown(list.NextPageText()), c.Pages > 1);
    }
    const auto rows = Rows(15);
    list.UpdateData(&rows);
    EXPECT_EQ(list.NextPageText()->GetText(), "2");
    EXPECT_EQ(list.PreviousPageText()->GetText(), "3") << "the previous page of the first wraps to the last";
    list.PreviousPage();
    EXPECT_EQ(list.CurrentPage(), 2);
    // Pages count from 0, so page 2 begins at row 14, the last of the fifteen, and shows it alone.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Region 14"});
    EXPECT_FALSE(Shown(list.NextPageText()));
    // The label is hidden on the last page, yet its text already names the page that NextPage
    // wraps to.
    EXPECT_EQ(list.NextPageText()->GetText(), "1");
    list.NextPage();
    EXPECT_EQ(list.CurrentPage(), 0);
    EXPECT_EQ(Shown().size(), 7u);
}

TEST_F(RegionPanels, TheExploredRegionsViewPagesBySixSoNoRowHidesBehindTheRandomButton)
{
    InspectionListPanel& list = List();
    list.Initialize();
    // The mode is set before the data, so the pages are counted with the size that belongs to it.
    list.UpdateModeButtons(false);
    const auto rows = Rows(12);
    list.UpdateData(&rows);
    EXPECT_EQ(list.Pages(), 2);
    std::vector<std::string> seen = Shown();
    list.NextPage();
    for (auto& name : Shown())
        seen.push_back(name);
    // The page count alone would prove little, since twelve rows make two pages at six or at seven
    // a page. The sum shows that no row is lost: 6 and 6.
    EXPECT_EQ(seen.size(), 12u) << "every row is reachable";
    EXPECT_TRUE(list.InspectRandomButton()->Owner().ActiveSelf());
    // The seventh slot gives way to the random button in this mode. In the other mode the button
    // is hidden and the slot carries a row again.
    EXPECT_FALSE(list.Elements().back()->Owner().ActiveSelf());

    list.UpdateModeButtons(true);
    list.UpdateData(&rows);
    EXPECT_EQ(list.Pages(), 2);
    EXPECT_EQ(Shown().size(), 7u);
    EXPECT_FALSE(list.InspectRandomButton()->Owner().ActiveSelf());
}

TEST_F(RegionPanels, SearchAndSortsWorkTogetherAndAChosenRowReportsItsKeysAcrossPages)
{
    InspectionListPanel& list = List();
    list.Initialize();
    std::vector<InspectionData> rows = Rows(10);
    rows[3].RegionName = "Bern";
    rows[3].Strength = 50;
    rows[8].RegionName = "Alberta";
    rows[8].Strength = 40;
    list.UpdateData(&rows);
    // The search ignores case and matches anywhere in the name: "BER" finds Bern and also Alberta.
    list.SearchField()->SetText("BER");
    ASSERT_EQ(list.CurrentRows().size(), 2u);
    // The weaker region comes first: 40 before 50.
    EXPECT_EQ(list.CurrentRows()[0].RegionName, "Alberta") << "by strength first";
    list.AlphabetSortButton()->Click();
    ASSERT_EQ(list.CurrentRows().size(), 2u) << "a new sort keeps the search";
    EXPECT_EQ(list.CurrentRows()[0].RegionName, "Alberta");
    list.StrengthSortButton()->Click();
    EXPECT_EQ(list.CurrentRows()[1].RegionName, "Bern");

    list.SearchField()->SetText("");
    // The list must be open before a row is chosen, or the closing check at the end would prove
    // nothing.
    list.Show();
    std::pair<std::string, std::string> chosen;
    engine::ScopedConnection c = list.OnElementSelected.Subscribe(
        [&](const std::string& country, const std::string& region) {
            chosen = {country, region};
        });
    list.NextPage();
    auto* row = list.Elements()[1].Get();
    ASSERT_TRUE(row->Owner().ActiveSelf());
    // The id is the row's place in the whole sorted list, not on the page: seven rows on the first
    // page plus slot 1 give 8. The region key is read from that same place.
    EXPECT_EQ(row->Id(), 8);
    row->Click();
    EXPECT_EQ(chosen.second, list.CurrentRows()[8].RegionKey);
    EXPECT_FALSE(list.Owner().ActiveSelf()) << "choosing closes the list";
}

TEST_F(RegionPanels, ARowNamesItsRegionOrElseItsCountryAndSumsItsUnits)
{
    auto& view = *E->Find("EntitySystem")
                      ->GetComponent<EntitySystem>()
                      ->GetEntityComponent<Tavrin::Gameplay::Views::InspectionListView>();
    const auto& player = view.PlayerRows();
    ASSERT_FALSE(player.empty()) << "the saved player's regions are listed";
    const InspectionData& row = player.begin()->second;
    EXPECT_FALSE(row.RegionName.empty());
    // Each army's level and its glyph, no separator.
    EXPECT_TRUE(std::regex_match(row.ArmyData, std::regex("([0-9]+<sprite=[0-9]+>){3}"))) << row.ArmyData;
    for (auto& [key, r] : view.ForeignRows())
        EXPECT_NE(player.count(key), 1u) << key << " is in both lists";

    using Tavrin::Gameplay::Views::InspectionListView;
    Tavrin::Gameplay::Countries::Country country("Freedonia", "FRE", "Planets/Earth/Flags/ALB");
    Tavrin::Gameplay::Countries::Region unnamed("FRE_1");
    // The country and region are built by hand outside the scene. The region has no units, so the
    // army text comes out empty.
    const InspectionData listed = InspectionListView::CreateInspectionData(country, unnamed);
    EXPECT_EQ(listed.RegionName, "Freedonia") << "a region without a name goes by its country's";
    EXPECT_EQ(listed.CountryKey, "FRE");
    EXPECT_EQ(listed.RegionKey, "FRE_1");
    EXPECT_EQ(listed.ArmyData, "");
}

TEST_F(RegionPanels, ThePlayersRowsShowTheLevelsOfTheMomentTheyAreRead)
{
    auto& entities = *E->Find("EntitySystem")->GetComponent<EntitySystem>();
    auto& view = *entities.GetEntityComponent<Tavrin::Gameplay::Views::InspectionListView>();
    auto* player =
        entities.GetEntityComponent<Tavrin::Gameplay::Controllers::PlayerCountryHandler>()->PlayerCountry();
    ASSERT_NE(player, nullptr);
    auto capital = player->Capital();
    const std::string key = capital->Key();
    // Changes of the player's country, each announced, before anything reads the rows.
    for (int level : {7, 8, 9})
        capital->Armies()[0]->SetLevel(level);
    // Nothing reads the rows between the three changes, so this first read must show the last
    // level, 9, and not one kept from an earlier change.
    EXPECT_TRUE(view.PlayerRows().at(key).ArmyData.starts_with("9<sprite="))
        << view.PlayerRows().at(key).ArmyData;

    // A change that only the country announces (the region's own notice refreshes its row at once).
    auto* unit = dynamic_cast<Tavrin::Gameplay::Countries::Unit*>(capital->Armies()[0].get());
    ASSERT_NE(unit, nullptr);
    auto* hooked = unit->HookedRegion();
    // Unhooked, the unit has no region to tell of the new level, so the row is not refreshed by
    // that way. The hook is put back before the country's own notice is raised by hand.
    unit->HookRegion(nullptr);
    unit->SetLevel(4);
    unit->HookRegion(hooked);
    auto* notifier = dynamic_cast<Tavrin::Gameplay::Base::IChangeNotifier*>(player);
    notifier->OnChanged().Raise(notifier);
    view.SetPlayerMode(); // shows the list
    // Without this flag the test would pass if the capital were not in the list at all, since the
    // check inside the loop would never run.
    bool listed = false;
    for (auto& row : List().CurrentRows())
        if (row.RegionKey == key)
        {
            listed = true;
            EXPECT_TRUE(row.ArmyData.starts_with("4<sprite=")) << row.ArmyData;
        }
    EXPECT_TRUE(listed);
}
