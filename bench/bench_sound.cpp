// Cost of synthesising every sound of the game at start, and of mixing the music with a few
// effects, or with a burst of coins, for one frame; and of the mix's limiter alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixer.h"
#include "game/content/SoundBank.h"

namespace {
void BM_SoundBankBuild(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank = SoundBank::Build();
        benchmark::DoNotOptimize(bank.music);
    }
}
BENCHMARK(BM_SoundBankBuild)->Unit(benchmark::kMillisecond);

// A frame's share (1/60 s at 48 kHz) of the looping music, footsteps and two coin sounds.
void BM_MixFrameOfMusicAndEffects(benchmark::State& state) {
    const SoundBank& bank = SoundBank::Shared();
    tf::AudioMixer mixer;
    const auto music = mixer.AddSource({.volume = 0.35f, .loop = true});
    const auto sfx = mixer.AddSource({});
    mixer.PlayMain(music, bank.music);
    std::vector<float> out(2 * 800);
    for (auto _ : state) {
        if (mixer.VoiceCount() < 4) {
            mixer.PlayOneShot(sfx, bank.walking);
            mixer.PlayOneShot(sfx, bank.coin);
            mixer.PlayOneShot(sfx, bank.coin);
        }
        mixer.Mix(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixFrameOfMusicAndEffects)->Unit(benchmark::kMicrosecond);

// A frame's share of the music under a coin flight's burst: eight coins started together, the
// loudest moment the mixer has to keep under full scale.
void BM_MixFrameOfMusicAndCoinBurst(benchmark::State& state) {
    const SoundBank& bank = SoundBank::Shared();
    tf::AudioMixer mixer;
    const auto music = mixer.AddSource({.volume = 0.35f, .loop = true});
    const auto sfx = mixer.AddSource({});
    mixer.PlayMain(music, bank.music);
    std::vector<float> out(2 * 800);
    for (auto _ : state) {
        if (mixer.VoiceCount() == 1)
            for (int i = 0; i < 8; ++i)
                mixer.PlayOneShot(sfx, bank.coin);
        mixer.Mix(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixFrameOfMusicAndCoinBurst)->Unit(benchmark::kMicrosecond);

// The limiter alone on a frame's share of a mix far over full scale, with the next block's peek.
void BM_LimitFrameOfLoudMix(benchmark::State& state) {
    std::vector<float> loud(2 * (800 + 72));
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 3.0f * std::sin(0.06f * static_cast<float>(i / 2));
    std::vector<float> mix(2 * 800);
    tf::AudioLimiter limiter;
    for (auto _ : state) {
        std::copy(loud.begin(), loud.begin() + 2 * 800, mix.begin());
        limiter.Process(mix.data(), 800, loud.data() + 2 * 800, 72);
        benchmark::DoNotOptimize(mix.data());
    }
}
BENCHMARK(BM_LimitFrameOfLoudMix)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
