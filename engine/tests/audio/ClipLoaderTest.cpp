/*
 * Checks that sound files decode to the expected format and levels, and that failures are reported
 * usefully. One table loads fixture files and compares channels, rate, length and peaks; another
 * loads files that must fail and looks for the path and the reason in the error text. Separate
 * tests look at single samples, and the last one feeds DecodeWav headers built in memory, so it
 * needs no fixture.
 */
#include "engine/audio/ClipLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine::audio
{
namespace
{
const std::filesystem::path DATA = std::filesystem::path(GLOBKINS_TEST_DATA_DIR) / "audio";

// Samples are interleaved, so a channel is read by stepping over whole frames: in stereo, frame 3
// of channel 1 is at 3 * 2 + 1 = 7. A clip without frames gives 0.
float ChannelPeak(const Clip& clip, int channel)
{
    float peak = 0;
    for (std::size_t f = 0; f < clip.FrameCount(); ++f)
        peak = std::max(peak, std::abs(clip.Samples()[f * clip.Channels() + channel]));
    return peak;
}

// Length is in seconds. For a mono file both peaks describe the same channel and must be equal.
struct DecodeCase
{
    const char* File;
    int Channels;
    int SampleRate;
    double Length;
    float PeakLeft;
    float PeakRight;
};

class ClipLoaderDecodeTest : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(ClipLoaderDecodeTest, DecodesFormatLengthAndLevels)
{
    const DecodeCase& c = GetParam();
    const auto path = DATA / c.File;
    const auto clip = LoadClip(path);

    EXPECT_EQ(clip->Name(), path.string());
    EXPECT_EQ(clip->Channels(), c.Channels);
    EXPECT_EQ(clip->SampleRate(), c.SampleRate);
    // The tolerance is 2 ms, which is 16 frames at 8000 Hz.
    EXPECT_NEAR(clip->Length(), c.Length, 0.002);
    // Lossy OGG lands close to the level it was made at.
    EXPECT_NEAR(ChannelPeak(*clip, 0), c.PeakLeft, 0.05);
    // The last channel stands for the right one: index 1 in stereo, and 0 again in mono, so one
    // check serves both.
    EXPECT_NEAR(ChannelPeak(*clip, c.Channels - 1), c.PeakRight, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Files, ClipLoaderDecodeTest,
                         testing::Values(DecodeCase{"mono8.wav", 1, 8000, 0.05, 0.5f, 0.5f},
                                         DecodeCase{"stereo16.wav", 2, 22050, 0.1, 0.25f, 0.5f},
                                         DecodeCase{"mono.ogg", 1, 44100, 0.2, 0.5f, 0.5f},
                                         DecodeCase{"stereo.ogg", 2, 48000, 0.25, 0.5f, 0.5f}));

TEST(ClipLoaderTest, EightBitSamplesAreCentredOnZero)
{
    // 8-bit WAV is unsigned: a square wave must swing both ways, not sit at +0.5 and +1.5.
    const auto clip = LoadClip(DATA / "mono8.wav");
    const auto [low, high] = std::minmax_element(clip->Samples().begin(), clip->Samples().end());
    EXPECT_FLOAT_EQ(*low, -0.5f);
    EXPECT_FLOAT_EQ(*high, 0.5f);
}

TEST(ClipLoaderTest, StereoChannelsStayApart)
{
    const auto clip = LoadClip(DATA / "stereo16.wav");
    // The first two samples are left and right of the first frame. Their levels differ in sign and
    // size, so swapped channels fail here, and so does a mixdown, which would give -0.125.
    EXPECT_FLOAT_EQ(clip->Samples()[0], 0.25f);
    EXPECT_FLOAT_EQ(clip->Samples()[1], -0.5f);
}

// Reason is a fragment of the message, not the whole text.
struct ErrorCase
{
    const char* File;
    const char* Reason;
};

class ClipLoaderErrorTest : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(ClipLoaderErrorTest, FailsNamingThePath)
{
    const auto path = DATA / GetParam().File;
    try
    {
        LoadClip(path);
        // Reached when the load succeeds. An exception of another type is not caught below and
        // fails the test through the framework.
        FAIL() << "loaded " << path;
    }
    catch (const ClipLoadError& error)
    {
        const std::string message = error.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().Reason), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClipLoaderErrorTest,
    testing::Values(ErrorCase{"missing.wav", "Cannot open"}, ErrorCase{"missing.ogg", "Cannot open"},
                    ErrorCase{"float32.wav", "unsupported encoding"}, ErrorCase{"truncated.wav", "truncated"},
                    ErrorCase{"nodata.wav", "no format chunk"}, ErrorCase{"text.ogg", "not valid Ogg Vorbis"},
                    ErrorCase{"truncated.ogg", "truncated"},
                    ErrorCase{"make-fixtures.sh", "Unsupported sound file type"}));

TEST(ClipLoaderTest, RejectsWavWithUnsupportedLayout)
{
    // Hand-made headers for layouts the tools above do not write by default.
    auto wav = [](std::uint16_t channels, std::uint16_t bits)
    {
        std::vector<std::uint8_t> b = {
            'R', 'I', 'F',  'F',  36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0, 0, 1, 0,
            0,   0,   0x40, 0x1f, 0,  0, 0, 0, 0,   0,   0,   0,   0,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
        // A WAV header of this layout keeps the channel count at offset 22 and the bits per sample
        // at offset 34, both little-endian 16-bit fields. Writing the low byte is enough for
        // values below 256.
        b[22] = static_cast<std::uint8_t>(channels);
        b[34] = static_cast<std::uint8_t>(bits);
        return b;
    };
    EXPECT_THROW(DecodeWav(wav(1, 24), "deep.wav"), ClipLoadError);
    EXPECT_THROW(DecodeWav(wav(6, 16), "surround.wav"), ClipLoadError);
    // The same header with a supported layout decodes to a clip of no frames, which shows that the
    // two throws above come from the layout and not from the missing sample data.
    EXPECT_EQ(DecodeWav(wav(2, 16), "empty.wav")->FrameCount(), 0u);
}

} // namespace
} // namespace engine::audio
