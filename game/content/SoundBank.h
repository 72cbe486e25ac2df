#pragma once

#include <memory>
#include <vector>

namespace tf {
class AudioClip;
}

/// Every sound of the game, made by code at start: the sound player's ten clips and the
/// background music. All at 48000 Hz with peaks of at most 0.8; the same samples on every run.
class SoundBank {
  public:
    /// Frames per second of every clip, Hz.
    static constexpr int kSampleRate = 48000;

    /// Synthesises every clip now (some tens of milliseconds, most of it the music).
    static SoundBank Build();
    /// Starts making the bank of this run on a worker thread, if nothing has asked for it yet: the
    /// game calls it at launch, so the bank is ready before the loading screen builds the game.
    /// Without `onWorker` (no threads) the bank is made when it is first waited for.
    static void StartMaking(bool onWorker = true);
    /// The bank of this run, started on first use and waited for. Clips never change, so every
    /// scene shares them.
    static const SoundBank& Shared();

    std::shared_ptr<const tf::AudioClip> tick;
    std::shared_ptr<const tf::AudioClip> endClock;
    std::shared_ptr<const tf::AudioClip> win;
    std::shared_ptr<const tf::AudioClip> lose;
    std::shared_ptr<const tf::AudioClip> coin;
    std::shared_ptr<const tf::AudioClip> button;
    std::shared_ptr<const tf::AudioClip> rewardSkin;
    std::shared_ptr<const tf::AudioClip> impact;
    std::shared_ptr<const tf::AudioClip> walking;
    std::shared_ptr<const tf::AudioClip> progressRunning;
    /// The background music: a stereo loop whose end runs on into its start.
    std::shared_ptr<const tf::AudioClip> music;

    /// The ten clips of the sound player in the order above, then the music.
    std::vector<std::shared_ptr<const tf::AudioClip>> All() const;
};
