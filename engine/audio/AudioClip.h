#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tf {

/// An immutable buffer of sound: interleaved float samples, one or two channels. Shared by
/// pointer; a voice keeps its clip alive while it sounds.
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
    /// Interleaved samples, -1..1.
    const std::vector<float>& samples() const { return samples_; }

  private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

    std::string name_;
    std::vector<float> samples_;
    int channels_ = 1;
    int sampleRate_ = 48000;
};

}  // namespace tf
