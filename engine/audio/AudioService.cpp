/*
 * Owns an engine's output device and a cache of decoded clips. It starts with a headless device,
 * which each render event advances by the unscaled frame time; SetDevice can replace it, and that
 * step then runs only if the new device is headless too. Clip fields in scene data load through
 * the current engine's service, so repeated paths share one Clip.
 */
#include "engine/audio/AudioService.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/audio/ClipLoader.h"

#include <stdexcept>

namespace engine::audio
{
AudioService::AudioService(Engine& engine) : _engine(engine)
{
    auto headless = std::make_shared<HeadlessAudioDevice>();
    // Taken before the move below empties the local pointer; it does not own the device.
    _headless = headless.get();
    _device = std::move(headless);
    _device->Start();
    // The recorder mixes exactly the time each frame took, so what it heard follows game time.
    _render = engine.OnRender.Subscribe(
        [this]
        {
            if (_headless) _headless->Advance(_engine.Time().UnscaledDeltaTime);
        });
}

AudioService& AudioService::Of(Engine& engine)
{
    return engine.System<AudioService>();
}

AudioService& AudioService::Current()
{
    return Of(Engine::Current());
}

void AudioService::SetDevice(std::shared_ptr<IAudioDevice> device)
{
    if (!device) throw std::invalid_argument("AudioService needs a device");
    _device = std::move(device);
    // Null for any other kind of device, which turns the render callback into a no-op.
    _headless = dynamic_cast<HeadlessAudioDevice*>(_device.get());
    if (!_device->IsStarted()) _device->Start();
}

std::shared_ptr<const Clip> AudioService::LoadClip(const std::string& path)
{
    auto it = _clips.find(path);
    if (it != _clips.end()) return it->second;
    const auto file = _engine.GetAssets().Resolve(path);
    if (file.empty()) throw AssetError("Sound " + path + " is not found");
    // named after the asset path, so records and logs read the same on every machine
    const auto bytes = _engine.GetAssets().ReadBytes(path);
    const auto ext = file.extension();
    std::shared_ptr<const Clip> clip;
    if (ext == ".wav")
        clip = DecodeWav(bytes, path);
    else if (ext == ".ogg")
        clip = DecodeOgg(bytes, path);
    else
        throw AssetError("Sound " + path + " is neither WAV nor OGG");
    // Reached only after a successful decode, so a path that failed is tried again on the next
    // call.
    _clips.emplace(path, clip);
    return clip;
}

const std::string& AudioClip::Name() const
{
    static const std::string none;
    return Sound ? Sound->Name() : none;
}

void AudioClip::BindFields(FieldReader& r)
{
    Sound.reset();
    if (r.Json().is_null()) return;
    // Accepts "Sounds/Click" or {"asset": "Sounds/Click"}; an empty path leaves the field without
    // a clip.
    const std::string path =
        r.Json().is_string() ? r.Json().get<std::string>() : r.Json().at("asset").get<std::string>();
    if (!path.empty()) Sound = AudioService::Current().LoadClip(path);
}
} // namespace engine::audio
