#include "engine/sdl/SdlAudioDevice.h"

#include <dlfcn.h>
#include <iostream>
#include <stdexcept>

namespace engine::sdl
{
namespace
{
constexpr Uint16 BUFFER_FRAMES = 1024; // about 21 ms at 48 kHz
constexpr const char* DUMMY_DRIVER = "dummy";

// The sound library prints a line to stderr for each step of a failed device lookup (eight on a machine
// without a card) before SDL reports the failure itself. Its error handler is swapped for a silent one
// while the device is probed; SDL's own reason is printed once instead.
extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa
{
public:
    QuietAlsa()
    {
        // Loaded only when SDL has loaded it already or can: dlopen shares SDL's copy.
        _library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!_library) _library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (_library) _set = reinterpret_cast<SetHandler>(dlsym(_library, "snd_lib_error_set_handler"));
        if (_set) _set(&SilentAlsaError);
    }
    ~QuietAlsa()
    {
        if (_set) _set(nullptr); // the library's default handler again
        if (_library) dlclose(_library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* _library = nullptr;
    SetHandler _set = nullptr;
};
} // namespace

SdlAudioDevice::SdlAudioDevice() : _mixer(audio::Mixer::DEFAULT_OUTPUT_RATE) {}

SdlAudioDevice::~SdlAudioDevice()
{
    Stop();
}

void SdlAudioDevice::Start()
{
    if (_device != 0) return;
    bool initialised = false, opened = false;
    {
        QuietAlsa quiet;
        initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        opened = initialised && OpenDevice();
    }
    if (opened) return;
    const std::string reason = SDL_GetError();
    if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::clog << "audio: no sound device (" << reason << "); using the dummy audio driver\n";

    // Override beats the environment variable, which may be what named the missing driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, DUMMY_DRIVER, SDL_HINT_OVERRIDE);
    opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenDevice();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened)
        throw std::runtime_error(std::string("audio: the dummy audio driver failed too: ") + SDL_GetError());
}

bool SdlAudioDevice::OpenDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = _mixer.OutputRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BUFFER_FRAMES;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware takes, so the mixer's format holds.
    SDL_AudioSpec obtained{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (_device == 0) return false;
    _driverName = SDL_GetCurrentAudioDriver();
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioDevice::Stop()
{
    if (_device == 0) return;
    // Closing waits for a running callback, so the mixer is idle afterwards.
    SDL_CloseAudioDevice(_device);
    _device = 0;
    _driverName.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    const auto frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    device->_mixer.Mix(reinterpret_cast<float*>(stream), frames);
}
} // namespace engine::sdl
