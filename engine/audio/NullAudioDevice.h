#pragma once

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace tf {

/// A device without sound: each frame it mixes as many frames as the frame lasted at the
/// mixer's rate (carrying the fraction) and discards them, so voices end in engine time.
class NullAudioDevice : public AudioDevice {
  public:
    explicit NullAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {}

    const char* name() const override { return "null"; }
    void OnFrame(float unscaledSeconds) override;
    /// Output frames rendered so far.
    long long framesRendered() const { return framesRendered_; }

  protected:
    /// What becomes of each frame's mix (`frames` stereo frames, interleaved): here nothing.
    virtual void OnMixed(const float* /*samples*/, int /*frames*/) {}

  private:
    double carry_ = 0.0;  // output frames owed to the next frame
    long long framesRendered_ = 0;
    std::vector<float> scratch_;
};

}  // namespace tf
