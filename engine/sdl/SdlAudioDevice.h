#pragma once

#include "engine/audio/IAudioDevice.h"

#include <SDL2/SDL.h>

#include <string>

namespace engine::sdl
{
// Plays the mixer through SDL: float32 stereo at 48 kHz, pulled by SDL's audio callback thread.
// When no sound device opens (a server or CI box), it falls back to SDL's dummy driver so the
// game runs the same, silently.
class SdlAudioDevice final : public audio::IAudioDevice
{
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void Start() override;
    void Stop() override;
    bool IsStarted() const override { return _device != 0; }
    int OutputRate() const override { return _mixer.OutputRate(); }
    audio::Mixer& GetMixer() override { return _mixer; }

    // The SDL audio driver in use while started ("dummy" after a fallback).
    const std::string& DriverName() const { return _driverName; }

private:
    static void Callback(void* self, Uint8* stream, int length);
    bool OpenDevice();

    audio::Mixer _mixer;
    SDL_AudioDeviceID _device = 0;
    std::string _driverName;
};
} // namespace engine::sdl
