#pragma once

#include <vector>

namespace tf {

/// Keeps a stereo mix under full scale without cutting its tops flat: the mix is turned down by
/// one gain for both channels, which falls ahead of a loud peak (it sees up to `kLookAheadSeconds`
/// of what comes next) and rises back to unity over `kReleaseSeconds`. Nothing under
/// `kThreshold` is touched: the gain is exactly 1 there. No delay is added: the look-ahead is
/// the rest of the block and, when the caller can give it, a peek at the next one. Deterministic;
/// a few operations a frame.
class AudioLimiter {
  public:
    /// The level no output sample exceeds, 0..1 of full scale (-3 dBFS).
    static constexpr float kThreshold = 0.7079f;
    /// How far ahead the gain starts to fall for a peak, seconds: from unity to silence at most.
    static constexpr float kLookAheadSeconds = 0.0015f;
    /// Time constant of the gain's return to unity after a peak, seconds.
    static constexpr float kReleaseSeconds = 0.08f;

    /// `sampleRate`: frames per second of the mix, Hz.
    explicit AudioLimiter(int sampleRate = 48000);

    /// Frames of look-ahead at this rate: how much of the next block `Process` can use.
    int lookAheadFrames() const { return lookAhead_; }
    /// True while the gain stands at unity: silence then passes through as silence, unchanged.
    bool atUnity() const { return reduction_ == 0.0f; }
    /// Changes the rate; the gain carries on.
    void SetSampleRate(int sampleRate);

    /// Limits `frames` interleaved stereo frames of `mix` in place. `next`, if given, holds the
    /// `nextFrames` frames expected to follow (as far as they are known now); they are only read.
    void Process(float* mix, int frames, const float* next = nullptr, int nextFrames = 0);

  private:
    int lookAhead_ = 72;
    // The most the gain falls in one frame.
    float fall_ = 1.0f / 72.0f;
    // The share of its distance below unity the gain keeps from one frame to the next.
    float keep_ = 1.0f;
    // 1 - the gain of the last frame.
    float reduction_ = 0.0f;
    // Per frame: the highest gain it may have: its own limit, and near enough a later peak's limit
    // to come down to it in time.
    std::vector<float> allowed_;
};

}  // namespace tf
