/*
 * Checks music fades, channel switches and effect playback against a headless audio device.
 * SoundWorld wires a fake settings panel, the settings system and the sound system together but
 * doesn't start them; a test calls W.Start(), acts, and steps frames before it looks at the
 * sources or at the device's list of plays. Each test builds its own worlds, so no sources or
 * fades carry over.
 */
#include "framework/audio/AudioSystem.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/settings/SettingsSystem.h"
#include "framework/tests/Harness.h"
#include "framework/tests/FakeSettingsPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using Tavrin::Settings::SettingsSystem;
using Kind = SettingsSystem::ElementType;

namespace
{
AudioClip Tone(const std::string& name, double seconds = 10)
{
    return AudioClip(std::make_shared<engine::audio::Clip>(
        name, 1, 48000, std::vector<float>(std::size_t(seconds * 48000), 0.25f)));
}

// Settings with the three channel keys, and the sound system over four sources.
struct SoundWorld
{
    SoundWorld()
    {
        engine::GameObject* settingsObject = W.E->CreateObject("Settings");
        Panel = W.E->CreateObject("Panel")->AddComponent<testkit::FakeSettingsPanel>();
        auto* settings = settingsObject->AddComponent<SettingsSystem>();
        // Must be set before the system is initialized, because SettingsSystem::Initialize throws
        // without a panel.
        settings->SetPanel(Panel);
        // Each key needs an asset in the settings folder, or FindItem throws when the world
        // starts.
        settings->SetLayout(
            {{Kind::DEFAULT, "UI_SOUND"}, {Kind::DEFAULT, "FX_SOUND"}, {Kind::DEFAULT, "MUSIC"}});
        W.Registry->AddSystem(settingsObject);

        engine::GameObject* audioObject = W.E->CreateObject("Audio");
        System = audioObject->AddComponent<AudioSystem>();
        // The same keys as in the layout above, so that the panel's toggles and the sound channels
        // refer to the same settings.
        for (const char* key : {"UI_SOUND", "FX_SOUND", "MUSIC"})
            System->settingTypes.push_back({key});
        auto source = [&](const char* name)
        { return W.E->CreateObject(name, audioObject)->AddComponent<AudioSource>(); };
        System->UI = source("UI");
        System->FX = source("FX");
        System->Music1 = source("Music1");
        System->Music2 = source("Music2");
        System->defaultMusic = Default;
        W.Registry->AddSystem(audioObject);
    }

    AudioSource& M1() { return *System->Music1; }
    AudioSource& M2() { return *System->Music2; }
    engine::audio::HeadlessAudioDevice& Device() { return *engine::audio::AudioService::Of(*W.E).Headless(); }

    // Declared first, so the world is destroyed after the clip below.
    testkit::World W;
    testkit::FakeSettingsPanel* Panel = nullptr;
    AudioSystem* System = nullptr;
    // Built before the constructor body runs, which is why the body can already assign it as the
    // default music.
    AudioClip Default = Tone("default");
};
} // namespace

TEST(AudioSystem, DefaultMusicStartsOnTheFirstSource)
{
    SoundWorld s;
    s.W.Start();
    EXPECT_EQ(AudioSystem::instance(), s.System);
    EXPECT_TRUE(s.M1().IsPlaying());
    EXPECT_EQ(s.M1().Clip(), s.Default);
    EXPECT_FALSE(s.M2().IsPlaying());
}

TEST(AudioSystem, CrossFadeTakesHalfASecondAndStopsTheOldSource)
{
    SoundWorld s;
    s.W.Start();
    AudioClip song = Tone("song");
    s.System->ChangeMusic(song);
    // The flag turns true at once, not at the end of the fade: the second source now has the
    // music.
    EXPECT_TRUE(s.System->musicswitched);
    // After 14 frames the fade should be around its middle at most, with the old source still
    // above 0.4 and the new one below 0.6. The next 20 make 34 in all, which must be past the end.
    s.W.E.Frames(14);
    EXPECT_GT(s.M1().Volume(), 0.4f);
    EXPECT_LT(s.M2().Volume(), 0.6f);
    s.W.E.Frames(20);
    EXPECT_FALSE(s.System->IsFading());
    EXPECT_FALSE(s.M1().IsPlaying());
    EXPECT_TRUE(s.M2().IsPlaying());
    EXPECT_EQ(s.M2().Clip(), song);
    EXPECT_FLOAT_EQ(s.M2().Volume(), 1);
}

TEST(AudioSystem, SecondChangeOrMusicClipMidFadeFadesFromTheSourceTheFirstStarted)
{
    // ChangeMusic and a Music clip through PlayClip must behave alike, so the same steps run for
    // both, each in a fresh world.
    for (bool viaPlayClip : {false, true})
    {
        SCOPED_TRACE(viaPlayClip ? "PlayClip" : "ChangeMusic");
        SoundWorld s;
        s.W.Start();
        AudioClip first = Tone("first"), second = Tone("second");
        auto change = [&](const AudioClip& clip)
        {
            if (viaPlayClip)
                s.System->PlayClip(clip, AudioSystem::SoundType::Music, 0);
            else
                s.System->ChangeMusic(clip);
        };
        change(first);
        s.W.E.Frames(5);
        // Five frames in, the first change is still fading towards the second source. This one has
        // to fade from there back to the first source, so the flag ends up false again.
        change(second);
        s.W.E.Frames(60);
        // one fade ran to its end: the second clip alone, at full volume, on the first source
        EXPECT_FALSE(s.System->musicswitched);
        EXPECT_TRUE(s.M1().IsPlaying());
        EXPECT_EQ(s.M1().Clip(), second);
        EXPECT_FLOAT_EQ(s.M1().Volume(), 1);
        EXPECT_FALSE(s.M2().IsPlaying());
    }
}

TEST(AudioSystem, MusicOffIgnoresChangesAndOnRestartsTheDefaultAudibly)
{
    SoundWorld s;
    s.W.Start();
    s.System->ChangeMusic(Tone("song"));
    s.W.E.Frames(5);
    // Toggle flips the value, so this means off only because the music started on. Both sources
    // are audible at this point and both have to stop.
    s.Panel->Toggle("MUSIC"); // off, mid-fade
    EXPECT_FALSE(s.M1().IsPlaying());
    EXPECT_FALSE(s.M2().IsPlaying());
    s.System->ChangeMusic(Tone("ignored"));
    s.System->PlayClip(Tone("ignored too"), AudioSystem::SoundType::Music, 0);
    // Long enough for a fade to run its course, so a leftover one or an ignored clip would show up
    // as a playing source.
    s.W.E.Frames(40);
    EXPECT_FALSE(s.M1().IsPlaying());
    EXPECT_FALSE(s.M2().IsPlaying());

    s.System->ChangeMusic(Tone("song"));
    s.W.E.Frames(5);
    s.Panel->Toggle("MUSIC"); // on, mid-fade again
    // Once the music is back on, the default clip has to be alone on the first source at full
    // volume. A volume left over from the interrupted fade would fail the checks below.
    s.W.E.Frames(60);
    EXPECT_FALSE(s.System->musicswitched);
    EXPECT_TRUE(s.M1().IsPlaying());
    EXPECT_EQ(s.M1().Clip(), s.Default);
    EXPECT_FLOAT_EQ(s.M1().Volume(), 1);
    EXPECT_FLOAT_EQ(s.M2().Volume(), 0);
}

TEST(AudioSystem, EffectClipsFollowTheirChannelAndSpreadThePitch)
{
    SoundWorld s;
    s.W.Start();
    for (int i = 0; i < 20; ++i)
    {
        // A spread of 0.1 around a pitch of 1 allows 0.9 to 1.1, the bounds checked below.
        s.System->PlayClip(Tone("click", 0.05), AudioSystem::SoundType::UI, 0.1f);
        s.W.E.Frames(1);
    }
    auto clicks = s.Device().PlayedOn("UI");
    ASSERT_EQ(clicks.size(), 20u);
    bool varied = false;
    for (auto& click : clicks)
    {
        EXPECT_GE(click.Pitch, 0.9f);
        EXPECT_LE(click.Pitch, 1.1f);
        EXPECT_TRUE(click.OneShot);
        // One pitch that differs from the first is enough; twenty equal random pitches would be
        // very unlikely.
        varied = varied || click.Pitch != clicks.front().Pitch;
    }
    EXPECT_TRUE(varied);

    // Only the effects channel goes off, and the clip must then leave no entry at the device, not
    // merely a silent one.
    s.Panel->Toggle("FX_SOUND"); // off
    s.System->PlayClip(Tone("boom"), AudioSystem::SoundType::FX, 0);
    s.W.E.Frames(1);
    EXPECT_TRUE(s.Device().PlayedOn("FX").empty());
}

TEST(AudioSystem, PlayerGoesThroughTheSystemAndIsSilentWithoutOne)
{
    // Comes before SoundWorld because AudioSystem::instance() is shared by all worlds: the player
    // has to meet the case where this test has added no sound system yet.
    testkit::World lonely;
    auto* player = lonely.E->CreateObject("Player")->AddComponent<AudioPlayer>();
    EXPECT_NO_THROW(player->PlayClip(Tone("x")));

    SoundWorld s;
    s.W.Start();
    auto* button = s.W.E->CreateObject("Button")->AddComponent<AudioPlayer>();
    button->PlayClip(Tone("tap", 0.05));
    s.W.E.Frames(1);
    // An assertion that ends the test, because the next line indexes the first entry.
    ASSERT_EQ(s.Device().PlayedOn("UI").size(), 1u);
    EXPECT_EQ(s.Device().PlayedOn("UI")[0].ClipName, "tap");
}
