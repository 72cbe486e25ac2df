#pragma once

#include <memory>

#include "game/core/Singleton.h"

namespace tf {
class AudioClip;
class AudioSource;
}  // namespace tf

/// Holds the game's audio sources and clips; routes each clip to a fixed source so groups of
/// sounds can be cut at once: the clock (tick, endClock) on clockSound, the result and reward
/// jingles (win, lose, rewardSkin) on uiSound, every other effect on sfxSound. The music plays
/// while the player's music setting is on (Utils::Music()), the effects while the sound setting is
/// (Utils::Sound()).
class SoundManager : public Singleton<SoundManager> {
  public:
    using Clip = std::shared_ptr<const tf::AudioClip>;

    /// Every sound effect not routed elsewhere.
    tf::AudioSource* sfxSound = nullptr;
    /// The player's footsteps.
    tf::AudioSource* sfxWalking = nullptr;
    /// Background music, set up by the scene (its clip, loop, play on awake); it stays silent from
    /// the start while the music setting is off, and ApplyMusic starts and stops it.
    tf::AudioSource* bgSound = nullptr;
    /// The countdown clock: tick and endClock.
    tf::AudioSource* clockSound = nullptr;
    /// Result and reward jingles: win, lose, rewardSkin.
    tf::AudioSource* uiSound = nullptr;
    Clip walking, impact, win, lose, tick, coin, button, rewardSkin, endClock, progressRunning;

    /// Layers `a` once on its routed source, if sound effects are on (Utils::Sound()) and the
    /// scene's sound is not paused (a sound started then would all be heard when it goes on).
    void PlaySFX(const Clip& a);
    /// Stops `ads`, cutting everything playing on it.
    void EndSound(tf::AudioSource* ads);
    /// The player's footstep: plays `walking` on sfxWalking unless it is still sounding.
    void Walking();
    /// Sets the pitch of all five sources to `value` (> 0; 1 normal).
    void ChangePitch(float value);
    /// Starts the music from its beginning when the music setting is on and it is not playing;
    /// stops it when the setting is off.
    void ApplyMusic();
    /// Cuts every effect that is sounding (effects, footsteps, clock, jingles); the music goes on.
    void StopEffects();

  protected:
    void Awake() override;

  private:
    bool SoundPaused() const;
    tf::AudioSource* RouteOf(const Clip& a) const;
};
