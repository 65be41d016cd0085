#pragma once
// The sound output of one engine: its device (a recorder by default, so tests and headless runs
// hear everything; the window swaps in its sound card before the first scene loads), the mixer that
// sources play into, and the clips loaded from assets.
#include "engine/Event.h"
#include "engine/audio/Clip.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/IAudioDevice.h"

#include <map>
#include <memory>
#include <string>

namespace engine
{
class Engine;
class FieldReader;
} // namespace engine

namespace engine::audio
{
class AudioService
{
public:
    explicit AudioService(Engine& engine);
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    static AudioService& Of(Engine& engine);
    static AudioService& Current();

    IAudioDevice& Device() { return *_device; }
    // Sources keep the device alive: they must not outlive the mixer they play in.
    const std::shared_ptr<IAudioDevice>& SharedDevice() const { return _device; }
    Mixer& GetMixer() { return _device->GetMixer(); }
    // The recorder while no sound card is in use; null otherwise.
    HeadlessAudioDevice* Headless() { return _headless; }
    // Call before any source is made; the device is started.
    void SetDevice(std::shared_ptr<IAudioDevice> device);

    // A clip by asset path ("Sounds/Click"), decoded once per run.
    std::shared_ptr<const Clip> LoadClip(const std::string& path);

private:
    Engine& _engine;
    std::shared_ptr<IAudioDevice> _device;
    HeadlessAudioDevice* _headless = nullptr;
    std::map<std::string, std::shared_ptr<const Clip>> _clips;
    ScopedConnection _render;
};

// A clip field of a component or asset: written as the clip's asset path.
struct AudioClip
{
    std::shared_ptr<const Clip> Sound;

    AudioClip() = default;
    AudioClip(std::shared_ptr<const Clip> sound) : Sound(std::move(sound)) {}
    explicit operator bool() const { return Sound != nullptr; }
    bool operator==(const AudioClip& other) const { return Sound == other.Sound; }
    const std::string& Name() const;
    void BindFields(engine::FieldReader& r);
};
} // namespace engine::audio
