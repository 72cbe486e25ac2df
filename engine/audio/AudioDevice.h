#pragma once

namespace tf {

class AudioMixer;

/// Where a scene's mixed sound goes. The null device (headless runs, tests) renders from the
/// frame step; a hardware device pulls `AudioMixer::Mix` from its own callback instead.
class AudioDevice {
  public:
    /// The device feeds from `mixer`, which outlives it.
    explicit AudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Short name for log lines ("null", "sdl2").
    virtual const char* name() const = 0;
    /// Called once per frame with the frame's unscaled seconds. A device that pulls samples on
    /// its own ignores it.
    virtual void OnFrame(float /*unscaledSeconds*/) {}

    /// The mixer this device pulls from.
    AudioMixer& mixer() const { return mixer_; }

  protected:
    AudioMixer& mixer_;
};

}  // namespace tf
