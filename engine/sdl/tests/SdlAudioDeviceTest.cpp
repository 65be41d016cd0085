/*
 * Checks that an audio device's callback thread moves a playing source forward, that stopping the
 * device freezes the source, and that an unusable driver choice ends in the dummy driver with a
 * message on std::clog. Each test sets SDL_AUDIODRIVER before it creates the device, and reverse
 * destruction order restores the variable only after the device is gone. Playback is observed
 * through the source's time, polled with a limit.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include "engine/audio/Source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace engine::sdl
{
namespace
{
// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        // Copied before setenv runs, since changing the variable may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (_old.empty())
            unsetenv(_name);
        else
            setenv(_name, _old.c_str(), 1);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* _name;
    std::string _old;
};

// Waits for the callback thread to pull some sound through the mixer.
bool WaitUntilPlayed(const audio::Source& source)
{
    // The full five seconds pass only on failure, as the loop returns at the first poll that sees
    // the time above zero.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (source.Time() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::shared_ptr<const audio::Clip> Tone()
{
    return std::make_shared<audio::Clip>("tone", 1, 48000, std::vector<float>(48000, 0.1f));
}

TEST(SdlAudioDeviceTest, CallbackPullsFromTheMixer)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudioDevice device;
    audio::Source source(device.GetMixer());
    source.SetClip(Tone());
    // Looping keeps the short clip from running out, so a time that stands still after Stop is due
    // to the stop.
    source.SetLoop(true);
    source.Play();

    device.Start();
    EXPECT_TRUE(device.IsStarted());
    EXPECT_EQ(device.OutputRate(), 48000);
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_TRUE(WaitUntilPlayed(source));

    device.Stop();
    EXPECT_FALSE(device.IsStarted());
    const double stoppedAt = source.Time();
    // Leaves a callback that was still running enough time to move the source and break the exact
    // comparison below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(source.Time(), stoppedAt);
}

TEST(SdlAudioDeviceTest, FallsBackToDummyDriverAndSaysSo)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::ostringstream log;
    auto* const previous = std::clog.rdbuf(log.rdbuf());
    SdlAudioDevice device;
    device.Start();
    // Restored before the checks, because std::clog must not keep pointing at the buffer of a
    // local stream that is about to be destroyed.
    std::clog.rdbuf(previous);

    EXPECT_TRUE(device.IsStarted());
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_NE(log.str().find("using the dummy audio driver"), std::string::npos) << log.str();

    audio::Source source(device.GetMixer());
    source.SetClip(Tone());
    source.Play();
    EXPECT_TRUE(WaitUntilPlayed(source));
}
TEST(SdlAudioDeviceTest, AMissingSoundCardIsReportedOnceWithoutTheSoundLibrarysLines)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    std::ostringstream log;
    auto* const previous = std::clog.rdbuf(log.rdbuf());
    ::testing::internal::CaptureStderr(); // the sound library writes to the file descriptor itself
    SdlAudioDevice device;
    device.Start();
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    std::clog.rdbuf(previous);
    if (device.DriverName() != "dummy") GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << stderrText;
    const std::string said = log.str();
    const auto first = said.find("using the dummy audio driver");
    ASSERT_NE(first, std::string::npos) << said;
    // Searching again from one character past the first match finds a second message, if there is
    // one.
    EXPECT_EQ(said.find("using the dummy audio driver", first + 1), std::string::npos) << said;
}
} // namespace
} // namespace engine::sdl
