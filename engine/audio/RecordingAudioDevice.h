#pragma once

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace tf {

class AudioRecorder;

/// A device that records instead of playing: each frame it mixes as many frames as the frame
/// lasted (carrying the fraction, as the null device does) and adds them to an `AudioRecorder`.
class RecordingAudioDevice : public AudioDevice {
  public:
    /// Sets `mixer` to the recording's rate; `recorder` outlives this device.
    RecordingAudioDevice(AudioMixer& mixer, AudioRecorder& recorder);

    const char* name() const override { return "recording"; }
    void OnFrame(float unscaledSeconds) override;

  private:
    AudioRecorder& recorder_;
    double carry_ = 0.0;  // output frames owed to the next frame
    std::vector<float> scratch_;
};

}  // namespace tf
