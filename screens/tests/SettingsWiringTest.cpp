/*
 * Plays the settings through the whole main scene: pointer input reaches a button by way of the
 * canvas, a panel row changes, and the result is read from SettingsSystem, the audio sources and
 * the scene objects. Tap is the way in, and Row finds a settings row by its key. After a restart
 * or a cleared save the tests look their objects up again, because the earlier pointers belong to
 * the scene that was replaced.
 */
#include "engine/Input.h"
#include "engine/OpenUrl.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioSystem.h"
#include "framework/audio/MusicManager.h"
#include "framework/settings/SettingsSystem.h"
#include "screens/settings/SettingsPanel.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace Tavrin::UI;

namespace
{
// The main scene as the player meets it: taps land where the canvas laid the buttons out.
struct ScenarioSettings : screenstest::MainScene
{
    // The side menus slide in first.
    ScenarioSettings() { E.Seconds(1.5); }
    void Tap(const std::string& path) { Tap(Object(path)); }
    // Lays the canvas out, takes the centre of the target's area and turns it from canvas units
    // into input coordinates: at scale 2 a centre of (100, 50) is pressed at (200, 100). The press
    // lasts one frame before the release, and two more frames run before the caller checks the
    // result.
    void Tap(engine::GameObject& target)
    {
        auto& canvas = Get<engine::ui::Canvas>("MainContainer");
        canvas.Layout();
        // Stays negative when no node matches the target. The ASSERT below then leaves Tap alone;
        // the calling test goes on.
        glm::vec2 at(-1.f);
        for (const auto& node : canvas.Nodes())
            if (node.Object == &target) at = node.Area.Center() * canvas.ScaleFactor();
        ASSERT_GE(at.x, 0.f) << target.Name() << " is not laid out";
        auto& input = engine::Input::Of(*E);
        input.FeedMouseButton(engine::MouseButton::Left, true, at);
        E.Frames(1);
        input.FeedMouseButton(engine::MouseButton::Left, false, at);
        E.Frames(2);
    }
    // Searches switched-off objects too, so rows are found while the panel is closed. Returns null
    // for an unknown key, so callers check before use.
    SettingsItemPanel* Row(const std::string& key)
    {
        for (auto* row :
             Object("MainContainer/SettingsPanel").GetComponentsInChildren<SettingsItemPanel>(true))
            if (row->Key() == key) return row;
        return nullptr;
    }
};
} // namespace

TEST_F(ScenarioSettings, TheSettingsButtonOpensThePanelFilledInLayoutOrder)
{
    EXPECT_FALSE(Object("MainContainer/SettingsPanel").ActiveInHierarchy());
    Tap("MainContainer/MainPanel/LeftMenu/SettingsButtonSlot/SettingsButton");
    EXPECT_TRUE(Object("MainContainer/SettingsPanel").ActiveInHierarchy());

    auto& panel = Get<SettingsPanel>("MainContainer/SettingsPanel");
    ASSERT_EQ(panel.Items().size(), 2u);
    auto* group = dynamic_cast<SettingsPanel::Group*>(panel.Items()[0].get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->SettingItem->Key(), "SOUND");
    std::vector<std::string> members;
    for (auto& row : group->SettingItems)
        members.push_back(row->Key());
    EXPECT_EQ(members, (std::vector<std::string>{"UI_SOUND", "FX_SOUND", "MUSIC"}));
    EXPECT_EQ(panel.Items()[1]->SettingItem->Key(), "BORDER_STYLE");

    // Each row shows an icon of its own.
    std::set<const engine::ui::Sprite*> icons;
    for (const char* key : {"SOUND", "UI_SOUND", "FX_SOUND", "MUSIC", "BORDER_STYLE"})
    {
        ASSERT_NE(Row(key), nullptr) << key;
        const engine::ui::Image& icon = *Row(key)->_icon;
        EXPECT_TRUE(icon.Enabled()) << key;
        ASSERT_NE(icon.GetSprite(), nullptr) << key;
        // A set of sprite pointers drops repeats, so five entries mean five different icons.
        icons.insert(icon.GetSprite().get());
    }
    EXPECT_EQ(icons.size(), 5u);
}

TEST_F(ScenarioSettings, MusicToggleStopsTheMusicAndStaysOffAfterARestart)
{
    auto* audio = E->FindFirstObjectOfType<AudioSystem>();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->Music1->IsPlaying());

    Tap("MainContainer/MainPanel/LeftMenu/SettingsButtonSlot/SettingsButton");
    SettingsItemPanel* music = Row("MUSIC");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->Value());
    Tap(music->Owner());
    EXPECT_FALSE(music->Value());
    EXPECT_FALSE(Tavrin::Settings::SettingsSystem::GetValue("MUSIC"));
    // Either stopping the source or silencing it counts as off here.
    EXPECT_FALSE(audio->Music1->IsPlaying() && audio->Music1->Volume() > 0);

    // The pointers audio and music lead into the engine that Restart destroys, so the checks below
    // fetch both again. Restart runs no frame itself, hence the wait after it.
    Restart();
    E.Seconds(1.5);
    EXPECT_FALSE(Tavrin::Settings::SettingsSystem::GetValue("MUSIC"));
    EXPECT_TRUE(Tavrin::Settings::SettingsSystem::GetValue("FX_SOUND"));
    ASSERT_NE(Row("MUSIC"), nullptr);
    EXPECT_FALSE(Row("MUSIC")->Value());
    EXPECT_FALSE(Row("SOUND")->Value()) << "the group heading is on only while all its rows are";
    EXPECT_FALSE(E->FindFirstObjectOfType<AudioSystem>()->Music1->IsPlaying());
}

TEST_F(ScenarioSettings, AfterClearSavesTheReloadedSceneOwnsItsSoundAndSettingsStillReachIt)
{
    Tap("MainContainer/MainPanel/LeftMenu/SettingsButtonSlot/SettingsButton");
    Tap("MainContainer/SettingsPanel/Window/ClearSavesButton");
    Tap("MainContainer/ConfirmationPanel/Window/YesButton");
    E.Seconds(1.5);
    // A cleared game starts with the country choice: pick the first country and approve it.
    Tap("MainContainer/SelectCountryPanel/Content/CountryRow");
    Tap("MainContainer/SelectCountryPanel/Approve");
    E.Seconds(1.5);

    // The reload keeps the music manager alone; the scene's own sound system is the live one.
    std::vector<AudioSystem*> systems = E->FindObjectsOfType<AudioSystem>(true);
    ASSERT_EQ(systems.size(), 1u);
    AudioSystem* audio = AudioSystem::instance();
    // The instance must be the one component found in the reloaded scene; with a leftover
    // instance, the music checks below would look at the wrong sources.
    ASSERT_EQ(audio, systems[0]);
    EXPECT_EQ(E->Find("Audio"), &audio->Owner());
    ASSERT_NE(Tavrin::Gameplay::Audio::MusicManager::Instance(), nullptr);
    EXPECT_TRUE(audio->Music1->IsPlaying());

    Tap("MainContainer/MainPanel/LeftMenu/SettingsButtonSlot/SettingsButton");
    ASSERT_NE(Row("MUSIC"), nullptr);
    Tap(Row("MUSIC")->Owner());
    EXPECT_FALSE(Tavrin::Settings::SettingsSystem::GetValue("MUSIC"));
    // Off means that neither source plays; switching the row back on must start Music1 again.
    EXPECT_FALSE(audio->Music1->IsPlaying() || audio->Music2->IsPlaying());
    Tap(Row("MUSIC")->Owner());
    EXPECT_TRUE(audio->Music1->IsPlaying());
}

TEST_F(ScenarioSettings, ThePrivacyButtonOfThePanelOpensThePrivacyPage)
{
    std::vector<std::string> opened;
    // Records the request instead of opening a browser. The lambda refers to the local list, so
    // the launcher is reset before that list goes out of scope.
    engine::SetUrlLauncher(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    Tap("MainContainer/MainPanel/LeftMenu/SettingsButtonSlot/SettingsButton");
    Tap("MainContainer/SettingsPanel/Window/PrivacyButton");
    engine::SetUrlLauncher(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://globkins.example/privacy"}));
    EXPECT_TRUE(Object("MainContainer/SettingsPanel").ActiveInHierarchy()) << "the panel stays open";
}
