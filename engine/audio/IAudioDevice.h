#pragma once

#include "engine/audio/Mixer.h"

namespace engine::audio
{
// Where the mix goes: a sound card, or a recorder for tests. The device owns the mixer it pulls
// from, so sources are made against GetMixer().
class IAudioDevice
{
public:
    virtual ~IAudioDevice() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsStarted() const = 0;
    virtual int OutputRate() const = 0;
    virtual Mixer& GetMixer() = 0;
};
} // namespace engine::audio
