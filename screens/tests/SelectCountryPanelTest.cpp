/*
 * Checks the paged country list in the real main scene, and the load check of a panel built from
 * JSON alone. The scene tests fill the list through GeneratePanels, drive it by the panel's own
 * methods and read the page label back from the canvas, so the panel's state and the shown text
 * are compared together. The expected page numbers rest on the scene's five rows a page.
 */
#include "screens/countryselect/SelectCountryPanel.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Tavrin::UI::SelectCountryPanel;

namespace
{
// The scene's list, five rows a page, while a country is being chosen.
struct CountryList : screenstest::MainScene
{
    CountryList() : MainScene(false) {}
    SelectCountryPanel& Panel() { return *Service->GetElementByType<SelectCountryPanel>(); }
    // Row i gets number i + 1 and key "K" + i, so K7 is the eighth row. The rows share one flag
    // path.
    static std::vector<UICountryData> Countries(int n)
    {
        std::vector<UICountryData> out;
        for (int i = 0; i < n; ++i)
            out.push_back({i + 1, "Country " + std::to_string(i), "K" + std::to_string(i), "Planets/Earth/Flags/ALB"});
        return out;
    }
    std::string Label() { return Get<engine::ui::Text>("MainContainer/SelectCountryPanel/Page").GetText(); }
};
} // namespace

TEST_F(CountryList, PagesHoldEveryRowWithoutAnEmptyLastPage)
{
    struct Case
    {
        int Countries, Pages;
    };
    // An empty list still has one page, and an exact multiple adds none: 10 rows give 2 pages, 11
    // give 3.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{5, 1}, Case{10, 2}, Case{11, 3}})
    {
        SCOPED_TRACE(c.Countries);
        Panel().GeneratePanels(Countries(c.Countries));
        EXPECT_EQ(Panel().Pages(), c.Pages);
        EXPECT_EQ(Label(), "1/" + std::to_string(c.Pages));
        EXPECT_EQ(Panel().Elements().size(), size_t(c.Countries));
        E.Frames(1);
    }
}

TEST_F(CountryList, PagesWrapAndAPickTurnsToItsPage)
{
    Panel().GeneratePanels(Countries(11));
    Panel().Previous();
    EXPECT_EQ(Label(), "3/3");
    Panel().Next();
    EXPECT_EQ(Label(), "1/3");
    // Row index 7 / 5 rows a page gives page index 1, shown as 2.
    Panel().SelectElementByKey("K7");
    EXPECT_EQ(Label(), "2/3");
    EXPECT_TRUE(Panel().Highlighted()->Underlined());
    EXPECT_FALSE(Panel().Highlighted()->NameText()->RichText) << "names are shown as typed";
    // A key that no row has leaves the highlight where it was.
    Panel().SelectElementByKey("NOT_LISTED");
    EXPECT_EQ(Panel().Highlighted()->Key(), "K7");
    // Rows stand one under the other on their page; the difficulty follows the country's size.
    EXPECT_NE(Panel().Elements()[10]->DifficultyImage()->GetSprite(), Panel().Elements()[0]->DifficultyImage()->GetSprite());
    EXPECT_NE(Panel().Elements()[0]->FlagImage()->GetSprite(), nullptr);
}

TEST_F(CountryList, ApprovingShowsTheMainPanelBeforeTheAction)
{
    Panel().GeneratePanels(Countries(3));
    engine::GameObject& hud = Object("MainContainer/MainPanel");
    EXPECT_FALSE(hud.ActiveSelf());
    bool shownFirst = false;
    // The callback samples the main panel at the moment it runs; a check after ApproveSelection
    // could not tell which came first.
    Panel().SetApproveSelectionCallback([&] { shownFirst = hud.ActiveSelf(); });
    Panel().ApproveSelection();
    EXPECT_TRUE(shownFirst);
}

TEST(SelectCountryPanelTest, APageOfNoRowsIsRefusedAtLoad)
{
    engine::testing::TestEngine e;
    const auto object = nlohmann::json::parse(R"({"name": "List", "components": [
        {"type": "Tavrin.UI.SelectCountryPanel", "_maxForPage": 0}]})");
    try
    {
        // The page size is checked while the object is built, so no country list is needed. The
        // error text must name the field.
        e->InstantiateJson(object, nullptr, "test");
        FAIL() << "a page size of 0 was taken";
    }
    catch (const std::exception& ex)
    {
        EXPECT_NE(std::string(ex.what()).find("_maxForPage"), std::string::npos) << ex.what();
    }
}
