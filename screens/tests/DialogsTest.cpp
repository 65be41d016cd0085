/*
 * Drives the main scene's dialogs through their public calls and their buttons, then reads back
 * visibility, text and menu events. A small recorder subscribes to a panel's menu signal and keeps
 * each name with its opened flag, so whole open and close sequences can be compared in order. The
 * dialogs of one test live in the same scene, which lets a click in the settings be followed into
 * the confirmation dialog. Callbacks are counted as well, with null ones passed in between to show
 * that they are accepted.
 */
#include "engine/ui/Button.h"
#include "screens/dialogs/AdvertPanels.h"
#include "screens/dialogs/ConfirmationPanel.h"
#include "screens/dialogs/EventPopUpPanel.h"
#include "screens/dialogs/InformationPanel.h"
#include "screens/dialogs/RewardListPanel.h"
#include "screens/settings/SettingsPanel.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace Tavrin::UI;

namespace
{
struct MenuEvents
{
    // Call this before the action under test, since events raised earlier are not recorded.
    void Listen(UIPanel& panel)
    {
        panel.OnMenuActive.Subscribe([this](const std::string& name, bool opened, UIPanel*)
                                     { Seen.emplace_back(name, opened); });
    }
    std::vector<std::pair<std::string, bool>> Seen;
};

struct Dialogs : screenstest::MainScene
{
    template <class T> T& Dialog(const char* name) { return Get<T>(std::string("MainContainer/") + name); }
};
} // namespace

TEST_F(Dialogs, PanelsOpenAndCloseWithTheirMenuNames)
{
    std::vector<std::tuple<UIPanel*, std::string>> panels = {
        {&Dialog<SettingsPanel>("SettingsPanel"), "settings"},
        {&Dialog<ADSkipPanel>("ADSkipPanel"), "ad_skip_panel"},
        {&Dialog<RewardLoadingPanel>("RewardLoadingPanel"), "reward_loading_panel"},
        {&Dialog<RewardListPanel>("RewardListPanel"), "reward_list"}};
    for (auto& [panel, name] : panels)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(panel->Owner().ActiveSelf()); // hidden until shown
        // A fresh recorder for each panel keeps the expected list down to that panel's own two
        // events.
        MenuEvents events;
        events.Listen(*panel);
        panel->Show();
        // This also requires the parents to be active, so the panel is really showing and not just
        // flagged as on.
        EXPECT_TRUE(panel->Panel()->ActiveInHierarchy());
        panel->Hide();
        EXPECT_FALSE(panel->Owner().ActiveSelf());
        EXPECT_EQ(events.Seen, (std::vector<std::pair<std::string, bool>>{{name, true}, {name, false}}));
    }
}

TEST_F(Dialogs, NoticeShowsTheAttentionTextWithoutAHeaderAndRunsItsCallbackOnEveryClose)
{
    InformationPanel* notice = InformationPanel::Instance();
    ASSERT_EQ(notice, &Dialog<InformationPanel>("InformationPanel"));
    MenuEvents events;
    events.Listen(*notice);
    // The versions without arguments leave the notice closed and raise no event. The overload with
    // header, message, action and callback is the one that opens it.
    notice->Show(); // the plain slots do nothing
    notice->Hide();
    EXPECT_FALSE(notice->Owner().ActiveSelf());
    EXPECT_TRUE(events.Seen.empty());

    int closed = 0;
    notice->Show(std::nullopt, "Your army is on its way", nullptr, [&] { ++closed; });
    // An empty optional as header selects the notice's own attention text. A given header, as in
    // the last part of this test, replaces it.
    EXPECT_EQ(notice->_headerText->GetText(), notice->_attention);
    EXPECT_EQ(notice->_messageText->GetText(), "Your army is on its way");
    EXPECT_TRUE(notice->Owner().ActiveSelf());
    notice->Close();
    // Closing a notice that is already closed counts again: the callback runs a second time and a
    // second "closed" event follows. Code that passes a callback must cope with repeated calls.
    notice->Close();
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(notice->Owner().ActiveSelf());
    EXPECT_EQ(events.Seen, (std::vector<std::pair<std::string, bool>>{
                               {"information", true}, {"information", false}, {"information", false}}));

    notice->Show(std::string("INSPECTION"), "Under way", nullptr, nullptr);
    EXPECT_EQ(notice->_headerText->GetText(), "INSPECTION");
    notice->_closeButton->Click(); // the dialog's button closes it; no callback is fine
    EXPECT_FALSE(notice->Owner().ActiveSelf());
}

TEST_F(Dialogs, NoticeInstanceForgetsADestroyedDialogAndFindsTheNextOne)
{
    InformationPanel* first = InformationPanel::Instance();
    ASSERT_NE(first, nullptr);
    // Destroys the dialog at once, so the lookup that follows needs no frame in between. A pointer
    // kept from the first lookup would now dangle, and the answer has to be null.
    E->DestroyImmediate(&first->Owner());
    EXPECT_EQ(InformationPanel::Instance(), nullptr);
    auto* spare = E->CreateObject("SpareNotice");
    // Switched off before the component is added, which shows that the lookup also finds a notice
    // that is not active.
    spare->SetActive(false);
    auto* second = spare->AddComponent<InformationPanel>();
    EXPECT_EQ(InformationPanel::Instance(), second);
}

TEST_F(Dialogs, ConfirmationAnswersOnceThroughItsButtonsAndRaisesNoMenuEvent)
{
    // Checked at compile time: the confirmation dialog does not derive from UIPanel, so it has no
    // OnMenuActive signal from there to raise.
    static_assert(!std::is_base_of_v<UIPanel, ConfirmationPanel>);
    auto& dialog = Dialog<ConfirmationPanel>("ConfirmationPanel");
    EXPECT_FALSE(dialog.Owner().ActiveSelf());
    std::vector<bool> answers;
    dialog.Show("Buy this hat?", "YES", [&](bool yes) { answers.push_back(yes); });
    EXPECT_TRUE(dialog.Owner().ActiveSelf());
    EXPECT_EQ(dialog._messageText->GetText(), "Buy this hat?");
    EXPECT_EQ(dialog._answerText->GetText(), "YES");
    dialog._confirmButton->Click();
    EXPECT_FALSE(dialog.Owner().ActiveSelf());
    // The null callback must replace the earlier one. If the first were kept, cancelling here
    // would add a false to the answers.
    dialog.Show("Not enough coins", "OKEY", nullptr);
    dialog._cancelButton->Click(); // no callback: only closes
    EXPECT_FALSE(dialog.Owner().ActiveSelf());
    dialog.Show("Again?", "YES", [&](bool yes) { answers.push_back(yes); });
    dialog.Cancel();
    // Three questions but two answers: the confirm click gives true, the null callback records
    // nothing, and the final Cancel gives false.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(Dialogs, ConfirmationShowsItsPictureOnlyWhenGivenOne)
{
    auto& dialog = Dialog<ConfirmationPanel>("ConfirmationPanel");
    auto hat = engine::ui::LoadSprite(E->GetAssets(), "Sprites/Ui#shirt");
    dialog.Show("Buy this hat?", "YES", nullptr, hat);
    EXPECT_TRUE(dialog._itemImage->Enabled());
    EXPECT_EQ(dialog._itemImage->GetSprite(), hat);
    dialog.Cancel();
    // The clear-saves question has no picture: no blank square in its place.
    dialog.Show("Are you sure?", "Yes", nullptr, nullptr);
    // The same dialog has just shown a hat, so a picture left over from the previous question
    // would be caught here.
    EXPECT_FALSE(dialog._itemImage->Enabled());
    EXPECT_EQ(dialog._itemImage->GetSprite(), nullptr);
}

TEST_F(Dialogs, ClearSavesButtonAsksThroughTheConfirmationDialog)
{
    auto& settings = Dialog<SettingsPanel>("SettingsPanel");
    auto& dialog = Dialog<ConfirmationPanel>("ConfirmationPanel");
    // The settings have to be open first, because a closed dialog's buttons take no clicks.
    settings.Show();
    ASSERT_NE(settings.ClearSavesButton(), nullptr);
    auto* owner = E->FindFirstObjectOfType<ClearSavesButtonOwner>(true);
    ASSERT_NE(owner, nullptr);
    // The button found through the owner type must be the very one the settings show. Otherwise
    // the question could be wired to a button the player does not press.
    EXPECT_EQ(owner->ClearSavesButton(), settings.ClearSavesButton());
    settings.ClearSavesButton()->Click();
    EXPECT_TRUE(dialog.Owner().ActiveSelf());
    EXPECT_EQ(dialog._messageText->GetText(), "Are you sure?");
    EXPECT_EQ(dialog._answerText->GetText(), "Yes");
    dialog.Cancel();
    EXPECT_FALSE(dialog.Owner().ActiveSelf());
    // Cancelling closes the question alone and returns the player to the settings.
    EXPECT_TRUE(settings.Owner().ActiveSelf());
}

TEST_F(Dialogs, AdSkipButtonsRunTheirOwnCallbacks)
{
    auto& panel = Dialog<ADSkipPanel>("ADSkipPanel");
    panel.Show(); // buttons of a closed dialog take no clicks
    std::vector<std::string> ran;
    panel.Initialize([&] { ran.push_back("use"); }, nullptr);
    panel._useSkipButton->Click();
    panel._watchADButton->Click(); // a null callback is skipped
    // Null does not clear an earlier callback. The next click on the skip button still runs the
    // one from the first Initialize, which is why "use" appears twice in the expected list.
    panel.Initialize(nullptr, [&] { ran.push_back("watch"); });
    panel._useSkipButton->Click();
    panel._watchADButton->Click();
    EXPECT_EQ(ran, (std::vector<std::string>{"use", "use", "watch"}));
}

TEST_F(Dialogs, RewardRowsReplaceTheOldOnesAndFewerRowsDrawLarger)
{
    auto& panel = Dialog<RewardListPanel>("RewardListPanel");
    struct Case
    {
        // One flag for each reward row; a false flag still creates the row but leaves it switched
        // off.
        std::vector<bool> Takeable;
        float Scale;
    };
    // The scale follows the number of rows, hidden ones included: none or one gives 2, two give
    // 1.5, and three or five give 1. So {true, false, true} draws at 1 and {false, false} at 1.5.
    // Going from five rows to two in the last step would expose rows left over from the step
    // before.
    const Case cases[] = {{{}, 2.0f},
                          {{true}, 2.0f},
                          {{true, true}, 1.5f},
                          {{true, false, true}, 1.0f},
                          {{true, true, true, true, true}, 1.0f},
                          {{false, false}, 1.5f}};
    for (const Case& c : cases)
    {
        std::vector<RewardData> rows;
        for (std::size_t i = 0; i < c.Takeable.size(); ++i)
            rows.push_back({nullptr, std::string("+").append(std::to_string(i)), c.Takeable[i]});
        panel.GenerateRewards(rows);
        engine::GameObject& content = *panel._rewardContent;
        SCOPED_TRACE(c.Takeable.size());
        // No frame runs after generating, so the old rows must leave the child list at once and
        // not at the end of a frame.
        ASSERT_EQ(content.Children().size(), c.Takeable.size());
        for (std::size_t i = 0; i < c.Takeable.size(); ++i)
        {
            auto& row = *content.Children()[i];
            EXPECT_EQ(row.ActiveSelf(), c.Takeable[i]);
            auto* element = row.GetComponent<RewardElement>();
            EXPECT_EQ(element->_text->GetText(), std::string("+").append(std::to_string(i)));
            EXPECT_EQ(element->_glowFX->ImageColor, RewardListPanel::GLOW_COLOR);
        }
        EXPECT_FLOAT_EQ(content.Transform().LocalScale().x, c.Scale);
    }
    EXPECT_FALSE(panel.Owner().ActiveSelf()); // generating does not open the summary
}

TEST_F(Dialogs, EventPopUpTemplateWritesItsTextAndSwitchesItself)
{
    auto& popup = Get<EventPopUpPanel>("MainContainer/EventPopUp");
    popup.Initialize("+<sprite=0>");
    // The sprite tag is stored as given; turning it into a picture is left to drawing.
    EXPECT_EQ(popup._text->GetText(), "+<sprite=0>");
    popup.SetVisible(true);
    EXPECT_TRUE(popup.Owner().ActiveSelf());
    popup.SetVisible(false);
    EXPECT_FALSE(popup.Owner().ActiveSelf());
}
