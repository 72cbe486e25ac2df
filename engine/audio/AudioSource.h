#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace tf {

/// A component that plays clips through its scene's mixer: one main voice (`Play`) and any
/// number of layered one-shots. Disabling it or deactivating its object silences it.
class AudioSource : public Component {
  public:
    AudioSource() = default;

    /// The clip `Play` starts; changing it leaves a sounding main voice as it is.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    /// Gain of every voice of this source, 0..1.
    float volume() const { return settings_.volume; }
    void SetVolume(float volume);
    /// Playback rate of every voice, > 0 (1 normal; 2 an octave up and half as long). Values
    /// below 0.01 are raised to 0.01.
    float pitch() const { return settings_.pitch; }
    void SetPitch(float pitch);
    /// The main clip starts over at its end; one-shots never loop.
    bool loop() const { return settings_.loop; }
    void SetLoop(bool loop);
    /// Voices keep time but are not heard.
    bool mute() const { return settings_.mute; }
    void SetMute(bool mute);
    /// Play the clip whenever the source becomes active and enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    /// Starts `clip()` from its beginning, replacing the main voice; one-shots go on. Unpauses.
    void Play();
    /// Silences every voice of this source at once, one-shots included.
    void Stop();
    /// Layers `clip` once at `volumeScale` (0..1) × volume; it neither waits for nor cuts
    /// anything else on this source.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Holds every voice where it is until `UnPause`, `Play` or `Stop`.
    void Pause();
    void UnPause();
    /// Some voice of this source is sounding (not paused, not ended).
    bool isPlaying() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Push();
    bool CanPlay(const char* what) const;

    std::shared_ptr<const AudioClip> clip_;
    AudioMixer::SourceSettings settings_;
    bool playOnAwake_ = false;
    AudioMixer* mixer_ = nullptr;  // set on first enable; the scene's audio system owns it
    AudioMixer::SourceId id_ = 0;
};

}  // namespace tf
