#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLimiter.h"

namespace tf {

/// Owns every sounding voice of a scene and renders them. Its sample position is the one
/// playback clock: a voice advances only when `Mix` renders it. Every member locks, so a device
/// may call `Mix` from its own thread while the frame step starts and stops voices. The sum goes
/// through a limiter, so however many voices sound at once no sample reaches full scale; and
/// copies of one clip started together are capped (`kSameStartSeconds`).
class AudioMixer {
  public:
    /// Settings a source applies to all of its voices.
    struct SourceSettings {
        /// Gain, 0..1.
        float volume = 1.0f;
        /// Playback rate multiplier, > 0 (2 = an octave up, half as long).
        float pitch = 1.0f;
        /// The main voice starts over at its end instead of finishing.
        bool loop = false;
        /// Voices keep advancing but add nothing to the output.
        bool mute = false;
        /// Voices hold their place and add nothing.
        bool paused = false;
    };
    using SourceId = std::uint32_t;

    /// Most voices at once; a new voice beyond this replaces the oldest.
    static constexpr int kMaxVoices = 64;
    /// One-shots of one clip started within this many seconds of each other, on any source, are
    /// a group: they would sum to one waveform times their number. The n-th of a group sounds at
    /// sqrt(n) - sqrt(n - 1) of its volume, so the group sounds as loud as n unrelated sounds
    /// would, sqrt(n) times one.
    static constexpr float kSameStartSeconds = 0.03f;
    /// Members of a group that are heard, at most (together twice as loud as one); later ones
    /// play silently, so their sources still report them playing.
    static constexpr int kSameStartVoices = 4;

    /// `sampleRate` is the output rate in Hz.
    explicit AudioMixer(int sampleRate = 48000);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Output frames per second, Hz.
    int sampleRate() const;
    /// Changes the output rate (a device may get another rate than it asked for), Hz > 0.
    void SetSampleRate(int sampleRate);
    /// Gain over everything, 0..1.
    float masterVolume() const;
    void SetMasterVolume(float volume);
    /// While paused `Mix` writes silence and no voice advances (the window lost focus).
    bool paused() const;
    void SetPaused(bool paused);

    /// Registers a source; its voices use `settings` until changed.
    SourceId AddSource(const SourceSettings& settings);
    /// Unregisters a source and drops its voices.
    void RemoveSource(SourceId source);
    /// Replaces the settings of a source; its sounding voices follow at once.
    void SetSourceSettings(SourceId source, const SourceSettings& settings);

    /// Starts `clip` from its beginning as the source's main voice, replacing the previous one.
    void PlayMain(SourceId source, std::shared_ptr<const AudioClip> clip);
    /// Layers `clip` once over whatever the source plays, at `volumeScale` (0..1) of its volume.
    void PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Drops every voice of the source, one-shots included.
    void Stop(SourceId source);
    /// True while some voice of the source has not reached its end.
    bool IsPlaying(SourceId source) const;
    /// Voices of every source, for tests and benchmarks.
    int VoiceCount() const;

    /// Renders `frames` interleaved stereo frames at the output rate into `out` (2 × frames
    /// floats), summing voices with their gains and resampling linearly for pitch and clip rate;
    /// a loud sum is turned down smoothly under `AudioLimiter::kThreshold`, a sum under it is left
    /// exactly as it is. Advances each voice and removes those that ended.
    void Mix(float* out, int frames);

  private:
    struct Voice {
        SourceId source = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // clip frames
        float volumeScale = 1.0f;
        bool main = false;
        int age = 0;  // output frames mixed since it started, up to a second or so
    };
    void AddVoiceLocked(Voice voice);
    float SameStartShareLocked(const AudioClip& clip) const;

    mutable std::mutex mutex_;
    int sampleRate_ = 48000;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
    SourceId nextSource_ = 1;
    std::unordered_map<SourceId, SourceSettings> sources_;
    std::vector<Voice> voices_;  // oldest first
    AudioLimiter limiter_;
    std::vector<float> ahead_;  // the frames after a block, mixed to let the limiter see them coming
};

}  // namespace tf
