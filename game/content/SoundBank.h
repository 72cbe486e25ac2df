#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tf {
class AudioClip;
}

/// Every sound of the game, made by code at start: the sound player's ten clips and the
/// background music. All at 48000 Hz; the one-shots are levelled by how loud their loudest 50 ms
/// sound (the effects and jingles alike, the clicks and footsteps under them) with peaks of at
/// most 0.6, the music peaks at 0.7. The same samples on every run.
class SoundBank {
  public:
    /// Frames per second of every clip, Hz.
    static constexpr int kSampleRate = 48000;

    /// Synthesises every clip now (some tens of milliseconds, most of it the music).
    static SoundBank Build();
    /// Starts making the bank of this run on a worker thread, if nothing has asked for it yet: the
    /// game calls it at launch, so the bank is ready before the loading screen builds the game.
    /// Without `onWorker` (a platform without threads) the bank is made a clip at a time by
    /// `MakeNextClipHere`, and whatever is left when it is first waited for.
    static void StartMaking(bool onWorker = true);
    /// Where the bank is made in slices: makes its next clip on this thread (some milliseconds) and
    /// says true; false once there is nothing to make here. The loading screen calls it a frame at
    /// a time.
    static bool MakeNextClipHere();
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

    /// Makes a bank a clip at a time on the calling thread, for a platform without threads.
    class Slicer;
};

/// Makes a bank a clip at a time on the calling thread, for a platform without threads.
class SoundBank::Slicer {
  public:
    /// Makes the next clip (a few milliseconds; the music some tens) and says true; false
    /// once the bank is whole.
    bool MakeNext();
    /// The clips made so far; the whole bank once `MakeNext` said false.
    const SoundBank& bank() const { return bank_; }

  private:
    SoundBank bank_;
    size_t next_ = 0;
    double milliseconds_ = 0.0;
};
