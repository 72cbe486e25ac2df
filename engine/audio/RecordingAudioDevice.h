#pragma once

#include "engine/audio/NullAudioDevice.h"

namespace tf {

class AudioRecorder;

/// A device that records instead of playing: it mixes by the frame's clock as the null device
/// does and adds each frame's mix to an `AudioRecorder`.
class RecordingAudioDevice : public NullAudioDevice {
  public:
    /// Sets `mixer` to the recording's rate; `recorder` outlives this device.
    RecordingAudioDevice(AudioMixer& mixer, AudioRecorder& recorder);

    const char* name() const override { return "recording"; }

  protected:
    void OnMixed(const float* samples, int frames) override;

  private:
    AudioRecorder& recorder_;
};

}  // namespace tf
