/*
 * Checks the mixer by pulling frames from it by hand: a test attaches sources to the fixture's
 * mixer, plays short generated clips and compares the mixed samples with values worked out
 * beforehand. Clip positions advance by the frames a test mixes, so the size and order of the mix
 * calls decide where a source stands at each check. The last test differs: it mixes on a second
 * thread while the first creates, commands and destroys sources.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/Source.h"
#include "engine/tests/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <list>
#include <thread>

namespace engine::audio
{
namespace
{
using namespace testing;

// GoogleTest builds a new fixture for each test, so no voice or master volume carries over.
// Sources are locals of the test body and so are destroyed before the mixer they refer to.
class MixerTest : public ::testing::Test
{
protected:
    // Mixes `frames` frames and returns the interleaved stereo output.
    std::vector<float> Mix(std::size_t frames)
    {
        std::vector<float> out(2 * frames, 123.0f); // garbage the mixer must overwrite
        _mixer.Mix(out.data(), frames);
        return out;
    }

    // Left channel only: enough wherever the clip is mono.
    std::vector<float> MixLeft(std::size_t frames)
    {
        const auto stereo = Mix(frames);
        std::vector<float> left(frames);
        for (std::size_t i = 0; i < frames; ++i)
            left[i] = stereo[2 * i];
        return left;
    }

    // Counts non-zero samples, so it measures duration only for clips without zeros in them. A
    // ramp's first sample is 0 and would count as silent.
    std::size_t CountSounding(const std::vector<float>& left)
    {
        return static_cast<std::size_t>(
            std::count_if(left.begin(), left.end(), [](float s) { return s != 0; }));
    }

    Mixer _mixer{RATE};
};

// Each one-frame mix uses up a frame of both clips; at 100 frames they outlast all the checks.
TEST_F(MixerTest, SumsSourcesScaledBySourceAndMasterVolume)
{
    Source a(_mixer), b(_mixer);
    a.SetClip(Level(0.25f, 100));
    b.SetClip(Level(0.5f, 100));
    a.Play();
    b.Play();
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 0.75f);

    // 0.25 + 0.5 * 0.5 = 0.5, and the master volume below then halves the whole sum to 0.25.
    b.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 0.5f);

    _mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 0.25f);

    // Volumes outside 0..1 are held to it.
    b.SetVolume(4);
    // Held to 0, the master silences everything; unclamped, -1 would give an inverted, non-zero
    // sample.
    _mixer.SetMasterVolume(-1);
    EXPECT_FLOAT_EQ(b.Volume(), 1);
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 0);
}

TEST_F(MixerTest, SilenceWhenNothingPlays)
{
    Source idle(_mixer);
    idle.SetClip(Level(0.5f, 10));
    for (float s : Mix(16))
        EXPECT_EQ(s, 0);
}

TEST_F(MixerTest, MonoFeedsBothChannelsAndStereoStaysApart)
{
    Source mono(_mixer), stereo(_mixer);
    mono.SetClip(Level(0.1f, 10));
    stereo.SetClip(MakeClip({0.2f, -0.4f, 0.2f, -0.4f}, 2));
    mono.Play();
    stereo.Play();
    // Left is 0.1 + 0.2 = 0.3 and right is 0.1 - 0.4 = -0.3, so swapped or blended stereo channels
    // would show.
    const auto out = Mix(1);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], -0.3f);
}

TEST_F(MixerTest, ClampsTheSumToUnitRange)
{
    // A list builds its elements in place and never moves them as it grows, so the sources keep
    // their addresses while they play.
    std::list<Source> loud;
    for (int i = 0; i < 3; ++i)
    {
        loud.emplace_back(_mixer).SetClip(MakeClip({0.8f, -0.8f}, 2));
        loud.back().Play();
    }
    // Three sources add up to 2.4 on the left and -2.4 on the right; opposite signs test both
    // limits in one frame.
    const auto out = Mix(1);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
}

struct PitchCase
{
    int ClipRate;
    float Pitch;
    // This is 480 * RATE / (ClipRate * Pitch): at half the device rate and pitch 1 it gives 960,
    // and at half the rate with pitch 2 the two cancel out to 480.
    std::size_t ExpectedFrames; // output frames a 480-frame clip lasts
};

class MixerPitchTest : public MixerTest, public ::testing::WithParamInterface<PitchCase>
{
};

TEST_P(MixerPitchTest, DurationFollowsPitchAndClipRate)
{
    const PitchCase& c = GetParam();
    Source source(_mixer);
    source.SetClip(Level(0.5f, 480, c.ClipRate));
    source.SetPitch(c.Pitch);
    source.Play();

    // Stops one frame short of the end, where the source must still play. The next 100 frames must
    // then hold exactly one sounding frame, which catches a clip that ends a frame early or late.
    EXPECT_EQ(CountSounding(MixLeft(c.ExpectedFrames - 1)), c.ExpectedFrames - 1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(CountSounding(MixLeft(100)), 1u);
    EXPECT_FALSE(source.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerPitchTest,
                         ::testing::Values(PitchCase{RATE, 1, 480}, PitchCase{RATE, 2, 240},
                                           PitchCase{RATE, 0.5f, 960}, PitchCase{RATE / 2, 1, 960},
                                           PitchCase{RATE * 2, 1, 240}, PitchCase{RATE / 2, 2, 480}));

TEST_F(MixerTest, ResamplesWithLinearInterpolation)
{
    Source source(_mixer);
    source.SetClip(MakeClip({0.0f, 1.0f, 0.0f}));
    // Each output frame moves a quarter of a clip frame: frame 5 reads position 1.25, between 1
    // and 0, giving 0.75. Eight frames read up to position 1.75, so the expected values don't
    // depend on how the clip's end is handled.
    source.SetPitch(0.25f);
    source.Play();
    const auto out = MixLeft(8);
    const std::vector<float> expected = {0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << "frame " << i;
}

TEST_F(MixerTest, NegativePitchHoldsStill)
{
    Source source(_mixer);
    source.SetClip(Level(0.5f, 10));
    // The negative pitch reads back as 0, so the position never moves. The ten-frame clip is still
    // playing after 100 frames because it can't reach its end.
    source.SetPitch(-1);
    source.Play();
    MixLeft(100);
    EXPECT_EQ(source.Pitch(), 0);
    EXPECT_EQ(source.Time(), 0);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(MixerTest, LoopingWrapsToTheStartAndNeverEnds)
{
    Source source(_mixer);
    source.SetClip(MakeClip({0.1f, 0.2f, 0.3f, 0.4f}));
    source.SetLoop(true);
    source.Play();
    const auto out = MixLeft(10);
    const std::vector<float> expected = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << "frame " << i;
    EXPECT_TRUE(source.IsPlaying());
    // Ten frames through a four-frame clip are two passes and two frames, so the time is that
    // within the pass, not the total played.
    EXPECT_DOUBLE_EQ(source.Time(), 2.0 / RATE);

    // Switching the loop off mid-way lets it finish at the end of the current pass.
    source.SetLoop(false);
    // Only 0.3 and 0.4 are left of the pass; the other eight frames are silent, and the natural
    // end rewinds the source.
    EXPECT_EQ(CountSounding(MixLeft(10)), 2u);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
}

TEST_F(MixerTest, PositionCanBeSetAndReadInSeconds)
{
    Source source(_mixer);
    // A ramp sample's value equals its time in seconds, so the output shows directly which
    // position was read.
    source.SetClip(Ramp(RATE)); // one second
    source.SetTime(0.5);
    EXPECT_DOUBLE_EQ(source.Time(), 0.5);

    source.Play();
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 0.5f);
    // With the single frame mixed above this makes a tenth of a second, taking the time from 0.5
    // to 0.6.
    MixLeft(RATE / 10 - 1);
    EXPECT_NEAR(source.Time(), 0.6, 1e-9);

    // Pitch advances clip time faster than device time.
    source.SetPitch(2);
    // A tenth of a second of output at pitch 2 uses 0.2 seconds of clip, hence 0.8.
    MixLeft(RATE / 10);
    EXPECT_NEAR(source.Time(), 0.8, 1e-9);

    source.SetTime(0.25);
    EXPECT_NEAR(MixLeft(1)[0], 0.25f, 1e-6);

    // Times outside the clip are held to its ends: -3 becomes 0, and 7 becomes the full second.
    source.SetTime(-3);
    EXPECT_EQ(source.Time(), 0);
    source.SetTime(7);
    EXPECT_DOUBLE_EQ(source.Time(), 1.0);
}

TEST_F(MixerTest, PlayRestartsAndNewClipRewinds)
{
    Source source(_mixer);
    source.SetClip(Ramp(RATE));
    source.Play();
    MixLeft(RATE / 2);
    // The source is halfway through and not paused, so this starts over and the next sample is the
    // ramp's first, 0.
    source.Play();
    EXPECT_EQ(MixLeft(1)[0], 0);

    MixLeft(100);
    // Changing the clip in the middle of playback also stops the source; the new clip waits for
    // another Play.
    source.SetClip(Level(0.5f, 10));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
}

TEST_F(MixerTest, OneShotsOverlapEachOtherAndTheMainClip)
{
    Source source(_mixer);
    source.SetClip(Level(0.1f, 1000));
    source.SetLoop(true);
    source.Play();
    // Each shot adds 0.4 * 0.5 = 0.2 to the looping 0.1. The second starts 50 frames after the
    // first, so they end at frames 100 and 150 overall, which are indices 50 and 100 of the second
    // mix.
    const auto shot = Level(0.4f, 100, RATE, "shot");

    source.PlayOneShot(shot, 0.5f);
    const auto first = MixLeft(50);
    source.PlayOneShot(shot, 0.5f);
    const auto rest = MixLeft(150);

    EXPECT_FLOAT_EQ(first[0], 0.3f);
    EXPECT_FLOAT_EQ(rest[0], 0.5f);   // both shots over the main clip
    EXPECT_FLOAT_EQ(rest[50], 0.3f);  // the first has ended
    EXPECT_FLOAT_EQ(rest[100], 0.1f); // main clip alone
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(MixerTest, OneShotsFollowSourceVolumeAndPitchAndKeepItPlaying)
{
    Source source(_mixer);
    source.SetVolume(0.5f);
    source.SetPitch(2);
    // The source has no clip of its own, so the one-shot alone keeps it playing. Its level is 0.8
    // * 0.5 * 0.5 = 0.2, and pitch 2 shortens its 100 frames to 50.
    source.PlayOneShot(Level(0.8f, 100), 0.5f);
    EXPECT_TRUE(source.IsPlaying());

    const auto out = MixLeft(100);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_EQ(CountSounding(out), 50u);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MixerTest, PauseHoldsMainClipAndOneShotsWhereTheyAre)
{
    Source source(_mixer);
    source.SetClip(Ramp(RATE));
    source.Play();
    source.PlayOneShot(Level(0.5f, 20));
    MixLeft(10);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // Output is silent and, as the unchanged time shows, the frames mixed during a pause don't
    // count towards the position.
    EXPECT_EQ(CountSounding(MixLeft(100)), 0u);
    EXPECT_DOUBLE_EQ(source.Time(), 10.0 / RATE);

    source.UnPause();
    // Resumes at ramp sample 10 with the one-shot on top. These 20 frames bring the clip to sample
    // 30, where the second pause below holds it.
    const auto out = MixLeft(20);
    EXPECT_FLOAT_EQ(out[0], 0.5f + 10.0f / RATE);
    EXPECT_FLOAT_EQ(out[10], 20.0f / RATE); // the one-shot had ten frames left

    // Play on a paused source resumes rather than restarting.
    source.Pause();
    source.Play();
    EXPECT_FALSE(source.IsPaused());
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 30.0f / RATE);
}

TEST_F(MixerTest, StopEndsEverythingAndRewinds)
{
    Source source(_mixer);
    source.SetClip(Ramp(RATE));
    // The loop and the 1000-frame one-shot would both sound well past the next mix, so silence
    // there can only come from Stop.
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Level(0.5f, 1000));
    MixLeft(100);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
    EXPECT_EQ(CountSounding(MixLeft(100)), 0u);
}

TEST_F(MixerTest, ManySourcesAtOnceAndDestroyedOnesLeaveTheMix)
{
    std::list<Source> sources;
    for (int i = 0; i < 100; ++i)
    {
        Source& s = sources.emplace_back(_mixer);
        s.SetClip(Level(0.005f, 1000));
        s.Play();
    }
    // Compared with a tolerance because adding 0.005 a hundred times gathers rounding error.
    EXPECT_NEAR(MixLeft(1)[0], 0.5f, 1e-5);
    EXPECT_EQ(_mixer.ActiveVoices().size(), 100u);

    // Keeps the first 40 sources, 40 * 0.005 = 0.2. The others are destroyed while playing,
    // without a Stop.
    sources.erase(std::next(sources.begin(), 40), sources.end());
    EXPECT_NEAR(MixLeft(1)[0], 0.2f, 1e-5);
}

TEST_F(MixerTest, GameThreadCommandsWhileAudioThreadMixes)
{
    // Shaken together the way the game and the audio callback are; fails by crashing or by a
    // sanitizer report, so keep it in the asan runs.
    std::atomic<bool> done = false;
    // The thread uses the flag and the mixer by reference, so it must be joined before either goes
    // out of scope.
    std::thread audio(
        [&]
        {
            std::vector<float> out(2 * 256);
            // A real callback sleeps between buffers; without the pause this thread hogs the lock.
            while (!done)
            {
                _mixer.Mix(out.data(), 256);
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    const auto clip = Level(0.1f, 64);
    for (int i = 0; i < 1000; ++i)
    {
        // The source dies at the end of each pass with its clip and one-shot possibly still
        // sounding, so destruction also races with the mix.
        Source source(_mixer);
        source.SetClip(clip);
        source.Play();
        source.PlayOneShot(clip);
        source.SetPitch(1.5f);
        source.SetTime(0.0001);
        (void)source.IsPlaying();
    }
    // Must come before the join, or the loop would never end and the join would wait forever. The
    // voices are read only once the other thread has finished.
    done = true;
    audio.join();
    EXPECT_TRUE(_mixer.ActiveVoices().empty());
}
} // namespace
} // namespace engine::audio
