/*
 * Checks how a log line is built: EncodeMessage fills the placeholders of a message from the
 * event's arguments, and LogData finds the message for an event key. Countries appear as coloured,
 * escaped names and regions as plain ones. The expected texts are written in a shorthand that the
 * first test expands before comparing.
 */
#include "conquest/log/GameplayLogSystem.h"
#include "engine/Fields.h"
#include "world/tests/WorldFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Tavrin::Gameplay::EventArgs;
using Tavrin::Gameplay::Controllers::GameplayLogSystem;
using Tavrin::Gameplay::Controllers::LogData;
using namespace world_test;

namespace
{
struct LogWorld
{
    std::shared_ptr<Region> Capital = MakeRegion("R1");
    std::shared_ptr<Country> Red = MakeCountry("RED", {Capital}, "Redland");
    std::shared_ptr<Country> Blue = MakeCountry("BLU", {MakeRegion("R2")}, "Blueland");
    LogWorld()
    {
        Red->SetColor(engine::Color(1, 0.5f, 0));
        Blue->SetColor(engine::Color(0, 0, 1));
    }
    ICountry* red() const { return Red.get(); }
    ICountry* blue() const { return Blue.get(); }
    IRegion* capital() const { return Capital.get(); }
};

// Each colour channel becomes two hex digits: green 0.5 of 255 is 127.5, rounded up to 128, which
// is 80.
const std::string RED = "<color=#FF8000>Redland</color>";
const std::string BLUE = "<color=#0000FF>Blueland</color>";

struct Case
{
    const char* Message;
    const char* Expected;
};
} // namespace

TEST(GameplayLogSystemTest, CountriesTakeTheirPlaceholdersInTurnAndRegionsTheirName)
{
    LogWorld w;
    const EventArgs conquer{w.red(), w.blue()};
    // One country fills all occurrences of a placeholder, and the next country goes to a different
    // one: "$c, $c and $c" uses up red alone, while "$c beat $a" needs both. Placeholders with no
    // argument left stay in the text.
    const std::vector<std::pair<Case, EventArgs>> cases = {
        // "conquer" names no region: "$r" stays
        {{"$a took $r from $d", "R took $r from B"}, conquer},
        {{"$c, $c and $c", "R, R and R"}, conquer},
        {{"$c beat $a", "R beat B"}, conquer},
        {{"$c beat $d", "R beat B"}, conquer},
        {{"$d only", "R only"}, conquer},
        {{"$r of $c", "R1 land of R"}, {w.capital(), w.red()}},
        {{"no placeholders", "no placeholders"}, conquer},
        {{"$a stays without arguments", "$a stays without arguments"}, {}},
        // anything but a country or a region is skipped
        {{"$a and $d", "R and $d"}, {std::string("army"), w.red(), 7}},
    };
    for (const auto& [c, args] : cases)
    {
        std::string expected = c.Expected;
        auto put = [&](const std::string& from, const std::string& to)
        {
            // The search goes on behind the inserted text; otherwise the R of "Redland" would be
            // replaced again without end.
            for (size_t at = expected.find(from); at != std::string::npos;
                 at = expected.find(from, at + to.size()))
                expected.replace(at, from.size(), to);
        };
        // The region's name also begins with R, so it is hidden behind a control character while
        // the country letters are expanded, then put back.
        put("R1 land", "\x01");
        put("R", RED);
        put("B", BLUE);
        put("\x01", "R1 land");
        EXPECT_EQ(GameplayLogSystem::EncodeMessage(c.Message, args), expected) << c.Message;
    }
}

TEST(GameplayLogSystemTest, TypedNamesShowAsTypedAndFillNoPlaceholder)
{
    LogWorld w;
    // The markup must come out escaped, and blue must fill the message's own "$d", not the one
    // brought in by red's name.
    w.Red->SetName("<color=#000000>$d</color> & co");
    EXPECT_EQ(GameplayLogSystem::EncodeMessage("$a attacked $d", {w.red(), w.blue()}),
              "<color=#FF8000>&lt;color=#000000&gt;$d&lt;/color&gt; &amp; co</color> attacked " + BLUE);
}

TEST(GameplayLogSystemTest, AMessageIsFoundByItsExactKeyAndTheFirstEntryWins)
{
    LogData data;
    const nlohmann::json j = {{"_logs",
                               {{{"EventKey", "conquer"}, {"Message", "first"}},
                                {{"EventKey", "conquer"}, {"Message", "second"}},
                                {{"EventKey", "nuke"}, {"Message", "boom"}}}}};
    engine::FieldReader r(j, nullptr);
    data.BindFields(r);
    EXPECT_EQ(data.GetMessageByKey("conquer"), "first");
    EXPECT_EQ(data.GetMessageByKey("nuke"), "boom");
    // Keys match whole and by case: a known key with a suffix finds nothing either, and a miss is
    // nullopt, not an empty text.
    EXPECT_EQ(data.GetMessageByKey("Nuke"), std::nullopt);
    EXPECT_EQ(data.GetMessageByKey("conquer_player"), std::nullopt);
}
