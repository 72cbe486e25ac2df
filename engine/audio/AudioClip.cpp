/*
 * Builds sound clips from float samples or a generated sine. Tone hands its samples to
 * FromSamples, which checks the format and trims the data before the private constructor rounds it
 * to 16 bits, so the constructor can rely on one or two channels and a positive rate.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log/Log.h"

namespace tf {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(samples.size()), channels_(channels), sampleRate_(sampleRate) {
    // Nearest step, so a sound keeps its peak to within half a step and silence stays silent; full
    // scale is one step under 1; a sample that is no number is silence.
    for (size_t i = 0; i < samples.size(); ++i) {
        const float v = std::isfinite(samples[i]) ? samples[i] : 0.0f;
        // 0.5 becomes 16384 and -1 becomes -32768, but 1 would give 32768, one more than int16_t
        // holds, so it is clamped to 32767.
        samples_[i] = static_cast<int16_t>(std::clamp(std::lround(v / kStep), -32768L, 32767L));
    }
}

std::vector<float> AudioClip::samples() const {
    std::vector<float> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i)
        out[i] = static_cast<float>(samples_[i]) * kStep;
    return out;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int sampleRate) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        Log::Error("Audio clip '" + name + "' has " + std::to_string(channels) + " channels at " +
                   std::to_string(sampleRate) + " Hz; it stays silent");
        // The empty clip still gets one channel and a real rate, because frames() and length()
        // divide by them.
        return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), {}, 1, 48000));
    }
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Warning("Audio clip '" + name + "' ends in a partial frame; it is dropped");
        // Five stereo samples are cut to four, two whole frames.
        samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    }
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<const AudioClip> AudioClip::Tone(std::string name, float frequencyHz, float seconds,
                                                 int sampleRate, float amplitude) {
    // A rate of 0 or less gives no frames here, and FromSamples then logs it; 0.01 s at 48000 Hz
    // gives 480.
    const int frames =
        sampleRate > 0 && seconds > 0.0f ? static_cast<int>(std::lround(seconds * sampleRate)) : 0;
    std::vector<float> samples(static_cast<size_t>(frames));
    // Radians per frame. Multiplying by i below, rather than adding up steps, keeps rounding
    // errors from building up over a long tone.
    const double step = 2.0 * std::numbers::pi * frequencyHz / (sampleRate > 0 ? sampleRate : 1);
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(step * i));
    return FromSamples(std::move(name), std::move(samples), 1, sampleRate);
}

}  // namespace tf
