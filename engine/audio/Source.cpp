/*
 * Keeps the playback state of one sound source and turns it into samples on request. The public
 * methods defined here change or read that state under the mixer's single mutex. Render and
 * AppendVoices take no lock themselves, because their caller already holds it, so a block is mixed
 * from one consistent state. The constructor enters the source in the mixer's list and the
 * destructor takes it out, so the mixer must outlive its sources.
 */
#include "engine/audio/Source.h"

#include "engine/audio/Mixer.h"

#include <algorithm>

namespace engine::audio
{
Source::Source(Mixer& mixer, std::string name) : _mixer(mixer), _name(std::move(name))
{
    std::lock_guard lock(_mixer._mutex);
    _mixer._sources.push_back(this);
}

Source::~Source()
{
    // Leaving under the lock means the audio thread never touches a source being destroyed.
    std::lock_guard lock(_mixer._mutex);
    std::erase(_mixer._sources, this);
}

void Source::SetClip(std::shared_ptr<const Clip> clip)
{
    std::lock_guard lock(_mixer._mutex);
    _clip = std::move(clip);
    _playing = false;
    // Besides rewinding, this drops the voice's own reference to the old clip; Play fills it in
    // again.
    _main = Voice{};
}

std::shared_ptr<const Clip> Source::GetClip() const
{
    std::lock_guard lock(_mixer._mutex);
    return _clip;
}

void Source::SetVolume(float volume)
{
    std::lock_guard lock(_mixer._mutex);
    _volume = std::clamp(volume, 0.0f, 1.0f);
}

float Source::Volume() const
{
    std::lock_guard lock(_mixer._mutex);
    return _volume;
}

void Source::SetPitch(float pitch)
{
    std::lock_guard lock(_mixer._mutex);
    _pitch = std::max(pitch, 0.0f);
}

float Source::Pitch() const
{
    std::lock_guard lock(_mixer._mutex);
    return _pitch;
}

void Source::SetLoop(bool loop)
{
    std::lock_guard lock(_mixer._mutex);
    _loop = loop;
}

bool Source::Loop() const
{
    std::lock_guard lock(_mixer._mutex);
    return _loop;
}

void Source::SetTime(double seconds)
{
    std::lock_guard lock(_mixer._mutex);
    if (!_clip) return;
    // The position is kept in clip frames: 1.5 s at 44100 Hz becomes frame 66150.
    _main.Position = std::clamp(seconds, 0.0, _clip->Length()) * _clip->SampleRate();
}

double Source::Time() const
{
    std::lock_guard lock(_mixer._mutex);
    return _clip ? _main.Position / _clip->SampleRate() : 0.0;
}

void Source::Play()
{
    std::lock_guard lock(_mixer._mutex);
    if (!_clip) return;
    // Only a clip that is actually running rewinds; a paused one resumes where it was held, and a
    // position chosen with SetTime is kept.
    if (_playing && !_paused) _main.Position = 0;
    _main.Sound = _clip;
    _main.Serial = _mixer._nextSerial++;
    _playing = true;
    _paused = false;
}

void Source::PlayOneShot(std::shared_ptr<const Clip> clip, float volume)
{
    if (!clip) return;
    std::lock_guard lock(_mixer._mutex);
    _oneShots.push_back(Voice{std::move(clip), 0, std::clamp(volume, 0.0f, 1.0f), _mixer._nextSerial++});
}

void Source::Pause()
{
    std::lock_guard lock(_mixer._mutex);
    _paused = true;
}

void Source::UnPause()
{
    std::lock_guard lock(_mixer._mutex);
    _paused = false;
}

bool Source::IsPaused() const
{
    std::lock_guard lock(_mixer._mutex);
    return _paused;
}

void Source::Stop()
{
    std::lock_guard lock(_mixer._mutex);
    _playing = false;
    _paused = false;
    _main.Position = 0;
    _oneShots.clear();
}

bool Source::IsPlaying() const
{
    std::lock_guard lock(_mixer._mutex);
    return !_paused && (_playing || !_oneShots.empty());
}

void Source::Render(float* out, std::size_t frames, int outputRate, float masterVolume)
{
    if (_paused) return;
    const float gain = _volume * masterVolume;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps by 0.5.
    auto step = [&](const Voice& voice) { return _pitch * voice.Sound->SampleRate() / double(outputRate); };
    if (_playing && !RenderVoice(_main, out, frames, step(_main), gain, _loop))
    {
        _playing = false;
        _main.Position = 0;
    }
    // The predicate does the mixing as well as the test, so each one-shot is rendered once and
    // dropped when it ends.
    std::erase_if(_oneShots, [&](Voice& voice)
                  { return !RenderVoice(voice, out, frames, step(voice), gain * voice.Gain, false); });
}

void Source::AppendVoices(std::vector<VoiceInfo>& voices) const
{
    // _playing implies that _main.Sound is set: Play sets both, and SetClip clears both.
    if (_playing) voices.push_back({_name, _main.Sound->Name(), _volume, _pitch, false, _main.Serial});
    for (const Voice& voice : _oneShots)
        voices.push_back({_name, voice.Sound->Name(), _volume * voice.Gain, _pitch, true, voice.Serial});
}
} // namespace engine::audio
