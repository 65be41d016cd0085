/*
 * Drives an audio device by hand, without sound hardware, and checks what it records. Sources play
 * through the device's mixer, Advance moves time on by a given number of seconds, and the tests
 * then read the list of started clips, the source positions and the peaks. Since time moves just
 * through Advance, start times and end frames can be compared with exact or nearly exact numbers.
 */
#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/Source.h"
#include "engine/tests/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <utility>

namespace engine::audio
{
namespace
{
using namespace testing;

// At 48000 Hz one such step is 800 sample frames, which the clip lengths below are chosen against.
constexpr double FRAME = 1.0 / 60.0;

class HeadlessAudioDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { _device.Start(); }

    // Declared before the sources because they are built from its mixer; members are destroyed in
    // reverse, so the sources also go first.
    HeadlessAudioDevice _device;
    Source _ui{_device.GetMixer(), "UI"};
    Source _music{_device.GetMixer(), "Music1"};
};

TEST_F(HeadlessAudioDeviceTest, RecordsEachClipStartedPerSourceOnce)
{
    // The theme lasts a full second, so it is still playing through all three steps and would show
    // up repeatedly if a clip were recorded per step and not per start.
    _music.SetClip(Level(0.1f, RATE, RATE, "theme"));
    _music.SetVolume(0.6f);
    _music.Play();
    _ui.SetPitch(1.1f);
    _ui.SetVolume(0.8f);
    _ui.PlayOneShot(Level(0.1f, 100, RATE, "click"), 0.5f);
    _device.Advance(FRAME);
    _device.Advance(FRAME);
    _ui.PlayOneShot(Level(0.1f, 100, RATE, "click"));
    _device.Advance(FRAME);

    const auto ui = _device.PlayedOn("UI");
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_EQ(ui[0].ClipName, "click");
    EXPECT_TRUE(ui[0].OneShot);
    // The recorded volume is the source's times the one-shot's own: 0.8 * 0.5 = 0.4. The second
    // click passes no scale and keeps 0.8.
    EXPECT_FLOAT_EQ(ui[0].Volume, 0.4f);
    EXPECT_FLOAT_EQ(ui[0].Pitch, 1.1f);
    EXPECT_DOUBLE_EQ(ui[0].Time, 0);
    EXPECT_FLOAT_EQ(ui[1].Volume, 0.8f);
    // Time is the device time at the start of the clip: two steps had passed before the second
    // click.
    EXPECT_NEAR(ui[1].Time, 2 * FRAME, 1e-9);

    const auto music = _device.PlayedOn("Music1");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].ClipName, "theme");
    EXPECT_FALSE(music[0].OneShot);
    EXPECT_FLOAT_EQ(music[0].Volume, 0.6f);
    EXPECT_EQ(_device.Played().size(), 3u);
}

TEST_F(HeadlessAudioDeviceTest, ClipShorterThanAFrameIsStillRecorded)
{
    // Ten sample frames against the 800 of a step: the clip starts and ends inside a single
    // Advance.
    _ui.PlayOneShot(Level(0.5f, 10, RATE, "tick"));
    _device.Advance(FRAME);
    EXPECT_EQ(_device.PlayedOn("UI").size(), 1u);
    EXPECT_FALSE(_ui.IsPlaying());
}

// Without the mix, playback still moves on exactly as with it: the same clips start, loop and end in the
// same frames, at the same positions; only the peaks stay 0.
TEST_F(HeadlessAudioDeviceTest, UnmixedPlaybackMovesOnAsMixedPlaybackDoes)
{
    HeadlessAudioDevice unmixed;
    unmixed.MeasurePeaks = false;
    unmixed.Start();
    Source ui{unmixed.GetMixer(), "UI"};
    Source music{unmixed.GetMixer(), "Music1"};
    // Gives both devices the same calls in the same order, so a later difference can come just
    // from the mixing.
    for (auto [s, m] : {std::pair{&_ui, &_music}, std::pair{&ui, &music}})
    {
        // About 0.19 s of sound, or 0.147 s at pitch 1.3, so it wraps around twice within the 20
        // steps (0.333 s).
        m->SetClip(Level(0.5f, RATE / 7, RATE * 3 / 4, "theme")); // resampled, looping
        m->SetLoop(true);
        m->SetPitch(1.3f);
        m->Play();
        s->PlayOneShot(Level(0.5f, RATE / 10, RATE, "click"));
    }
    for (int frame = 0; frame < 20; ++frame)
    {
        // The click lasts six steps, so the tick starts during its last one and the two one-shots
        // overlap.
        if (frame == 5)
            for (Source* s : {&_ui, &ui})
                s->PlayOneShot(Level(0.5f, RATE / 20, RATE, "tick"));
        _device.Advance(FRAME);
        unmixed.Advance(FRAME);
        EXPECT_EQ(ui.IsPlaying(), _ui.IsPlaying()) << frame;
        // Compared exactly, without a tolerance: both devices must advance the position by the
        // same arithmetic.
        EXPECT_EQ(music.Time(), _music.Time()) << frame;
        EXPECT_EQ(unmixed.LastPeak(), 0);
    }
    EXPECT_GT(_device.Peak(), 0);
    EXPECT_FALSE(ui.IsPlaying()) << "the one-shots ended";
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(unmixed.Played().size(), _device.Played().size());
    for (std::size_t i = 0; i < _device.Played().size(); ++i)
    {
        EXPECT_EQ(unmixed.Played()[i].ClipName, _device.Played()[i].ClipName);
        EXPECT_EQ(unmixed.Played()[i].Time, _device.Played()[i].Time);
    }
}

TEST_F(HeadlessAudioDeviceTest, PeakFollowsWhatWasHeard)
{
    // 1600 sample frames, exactly two steps, at 0.5 * 0.5 = 0.25. LastPeak follows the latest step
    // and falls to 0 on the third, while Peak keeps the highest level until ClearRecord.
    _music.SetClip(Level(0.5f, RATE / 30));
    _music.SetVolume(0.5f);
    _music.Play();
    _device.Advance(FRAME);
    EXPECT_FLOAT_EQ(_device.LastPeak(), 0.25f);

    _device.Advance(FRAME);
    _device.Advance(FRAME); // the clip ended during the last frame
    EXPECT_EQ(_device.LastPeak(), 0);
    EXPECT_FLOAT_EQ(_device.Peak(), 0.25f);

    _device.ClearRecord();
    EXPECT_EQ(_device.Peak(), 0);
    EXPECT_TRUE(_device.Played().empty());
}

TEST_F(HeadlessAudioDeviceTest, FramesThatDoNotDivideTheRateAddUpExactly)
{
    HeadlessAudioDevice device(44100); // 735 frames per 1/60 s frame, 1/3 s is 14700
    Source source(device.GetMixer());
    // Two seconds long, so the clip outlasts the 1.333 s played and its position can be compared
    // with the elapsed time.
    source.SetClip(Level(0.1f, 44100 * 2, 44100));
    source.Play();
    device.Start();
    for (int i = 0; i < 60; ++i)
        device.Advance(1.0 / 60.0);
    for (int i = 0; i < 3; ++i)
        device.Advance(1.0 / 9.0);
    // One sample frame is about 2.3e-5 s here, so a single frame lost to rounding in the 63 steps
    // would far exceed this tolerance.
    EXPECT_NEAR(device.Elapsed(), 1 + 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(source.Time(), 1 + 1.0 / 3.0, 1e-12);
}

TEST_F(HeadlessAudioDeviceTest, StoppedDevicePlaysNothing)
{
    // SetUp has already started the device, so it has to be stopped first. Play is still accepted,
    // but Advance then neither moves the source nor records a start.
    _device.Stop();
    _music.SetClip(Level(0.5f, RATE));
    _music.Play();
    _device.Advance(FRAME);
    EXPECT_EQ(_music.Time(), 0);
    EXPECT_TRUE(_device.Played().empty());
    EXPECT_EQ(_device.Peak(), 0);
}
} // namespace
} // namespace engine::audio
