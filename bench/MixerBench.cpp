#include "engine/audio/Mixer.h"
#include "engine/audio/Source.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

namespace
{
using engine::audio::Clip;
using engine::audio::Mixer;
using engine::audio::Source;

std::shared_ptr<const Clip> Noise(int channels, int rate)
{
    std::vector<float> samples(static_cast<std::size_t>(rate * channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.05f * std::sin(0.01f * static_cast<float>(i));
    return std::make_shared<Clip>("bench", channels, rate, std::move(samples));
}

// One second of 48 kHz output from 16 looping sources of mixed rates, channels and pitches, in the
// 1024-frame pieces the audio callback asks for. Time per iteration is the share of a core the
// mixer takes; the budget is 5 %, under 50 ms.
void MixSixteenSourcesForOneSecond(benchmark::State& state)
{
    Mixer mixer(48000);
    const auto mono = Noise(1, 44100);
    const auto stereo = Noise(2, 48000);
    std::list<Source> sources;
    for (int i = 0; i < 16; ++i)
    {
        Source& source = sources.emplace_back(mixer);
        source.SetClip(i % 2 == 0 ? mono : stereo);
        source.SetLoop(true);
        source.SetPitch(0.8f + 0.05f * static_cast<float>(i));
        source.Play();
    }
    constexpr std::size_t CHUNK = 1024;
    std::vector<float> out(2 * CHUNK);
    for (auto _ : state)
    {
        for (std::size_t done = 0; done < 48000; done += CHUNK)
            mixer.Mix(out.data(), std::min(CHUNK, 48000 - done));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixSixteenSourcesForOneSecond)->Unit(benchmark::kMillisecond);
} // namespace
