// The on-screen gameplay log in the main scene: its lines, its fade, and the lines the bus brings.
#include "screens/log/GameplayLogPanel.h"
#include "conquest/events/GameplayEventTracker.h"
#include "engine/ui/TextMarkup.h"
#include "screens/tests/ScreensFixture.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

using Tavrin::UI::GameplayLogPanel;

namespace
{
constexpr const char* PANEL = "MainContainer/GameplayLogPanel";

struct GameplayLog : screenstest::MainScene
{
    GameplayLogPanel& Panel() { return Get<GameplayLogPanel>(PANEL); }
    // Reads the lines in the order the panel holds them, which the tests expect to be oldest
    // first.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (auto* line : Panel().Elements())
            out.push_back(line->Text()->GetText());
        return out;
    }
    // Raises the tracker's signal directly, so a message can be tested without playing out the
    // fight or conquest behind it.
    void Raise(const std::string& code, const Tavrin::Gameplay::EventArgs& args)
    {
        Get<EntitySystem>("EntitySystem")
            .GetEntityComponent<Tavrin::Gameplay::Controllers::GameplayEventTracker>()
            ->OnEventTriggered.Raise(code, args);
    }
};
} // namespace

TEST_F(GameplayLog, SevenMessagesLeaveTheLastSixOldestFirst)
{
    EXPECT_FALSE(Object(PANEL).ActiveSelf());
    for (int i = 1; i <= 7; ++i)
        Panel().ShowLog("line " + std::to_string(i), 3);
    E.Frames(1);
    EXPECT_TRUE(Object(PANEL).ActiveSelf());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}));
    EXPECT_EQ(E->FindObjectsOfType<Tavrin::UI::GameplayLogElement>(true).size(), 6u);
}

TEST_F(GameplayLog, ItFadesInHoldsFadesOutAndClearsAndANewMessageRestartsIt)
{
    Panel().ShowLog("first", 2);
    E.Seconds(0.5);
    // Half the alpha after half a second means that the fade-in takes one second.
    EXPECT_NEAR(Panel().Alpha(), 0.5f, 0.05f);
    E.Seconds(0.5 + 2 + 0.5); // the rest of the way in, the hold, half the way out
    EXPECT_NEAR(Panel().Alpha(), 0.5f, 0.05f);

    // fading out: back in from where it is, and a full hold again
    Panel().ShowLog("second", 2);
    // From an alpha of 0.5 the way back to full takes 0.5 s, so 0.6 s is enough. A fade restarted
    // from zero would stand at 0.6 here.
    E.Seconds(0.6);
    EXPECT_FLOAT_EQ(Panel().Alpha(), 1.f);
    // This is 2.4 s after the second message. The hold began at 0.5 s and lasts until 2.5 s, so
    // the panel must still be at full strength.
    E.Seconds(1.8);
    EXPECT_FLOAT_EQ(Panel().Alpha(), 1.f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "second"}));

    // Now 3.9 s after the second message, past the end of the fade-out at 3.5 s. The lines must be
    // gone along with the panel.
    E.Seconds(1.5);
    EXPECT_FALSE(Object(PANEL).ActiveSelf());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(E->FindObjectsOfType<Tavrin::UI::GameplayLogElement>(true).empty());
}

TEST_F(GameplayLog, BusCodesWithAMessageBecomeLinesAndTypedNamesShowAsTyped)
{
    auto* registry = Get<Tavrin::Gameplay::Planet::PlanetSystem>("Planet")
                         .GetEntityComponent<Tavrin::Gameplay::Planet::CountryHandler>();
    Tavrin::Gameplay::Countries::ICountry* india = registry->GetCountry("IND");
    Tavrin::Gameplay::Countries::ICountry* china = registry->GetCountry("CHN");
    ASSERT_TRUE(india && china);
    // A name with tags in it, as a player could type it, to be carried through a rich text line.
    india->SetName("<b>Bob</b>");

    Raise("player_fight_win", {});
    // The order of the arguments matters: the first country is the attacker in the line, the
    // second its target.
    Raise("conquer", {india, china});
    E.Frames(1);
    ASSERT_EQ(Lines().size(), 1u) << "a code without a message shows nothing";
    auto* text = Panel().Elements()[0]->Text();
    // Rich text has to stay on here for the colours, unlike in the country label. The name's own
    // tags must therefore be made harmless in the text itself, and parsing the markup shows what
    // the reader would see.
    EXPECT_TRUE(text->RichText);
    // the colours are drawn, the typed tags are not
    EXPECT_EQ(engine::ui::TextMarkup::Parse(text->GetText()).PlainText(),
              "<b>Bob</b> attacked " + china->Name());
}
