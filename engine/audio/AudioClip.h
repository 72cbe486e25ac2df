#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tf {

/// An immutable buffer of sound: interleaved samples, one or two channels, kept as 16-bit
/// (a step of 1/32768, 96 dB under full scale, half the memory of floats). Shared by pointer; a
/// voice keeps its clip alive while it sounds.
class AudioClip {
  public:
    /// Makes a clip of `samples` (interleaved, `channels` 1 or 2, -1..1) at `sampleRate` Hz. Bad
    /// arguments give an error line and an empty clip; a trailing partial frame is dropped.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                        int channels = 1, int sampleRate = 48000);
    /// Makes a mono sine tone of `frequencyHz` lasting `seconds`, peak `amplitude` (0..1).
    static std::shared_ptr<const AudioClip> Tone(std::string name, float frequencyHz, float seconds,
                                                 int sampleRate = 48000, float amplitude = 0.5f);

    /// The clip's name, for log lines and lookups.
    const std::string& name() const { return name_; }
    /// Channels per frame: 1 (mono) or 2 (left, right).
    int channels() const { return channels_; }
    /// Frames per second of the clip, Hz.
    int sampleRate() const { return sampleRate_; }
    /// Number of frames (samples per channel).
    int frames() const { return static_cast<int>(samples_.size()) / channels_; }
    /// Length at pitch 1, seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    /// One sample, -1..1: channel `channel` (0 or 1, below channels()) of frame `frame` (below
    /// frames()).
    float Sample(int frame, int channel) const {
        return static_cast<float>(samples_[static_cast<size_t>(frame) * channels_ + channel]) * kStep;
    }
    /// A copy of every sample as float, interleaved, -1..1.
    std::vector<float> samples() const;

    /// The value of one step of the 16-bit samples: halves, quarters and eighths are kept exactly.
    static constexpr float kStep = 1.0f / 32768.0f;

  private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

    std::string name_;
    std::vector<int16_t> samples_;
    int channels_ = 1;
    int sampleRate_ = 48000;
};

}  // namespace tf
