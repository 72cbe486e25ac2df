#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/SceneSystem.h"

namespace tf {

class Scene;

/// The scene's sound: one mixer that every audio source of the scene plays through, and the
/// device it feeds. Created by the first source that wakes up (`scene.System<AudioSystem>()`).
class AudioSystem : public SceneSystem {
  public:
    /// Makes the device for a new scene's mixer.
    using DeviceFactory = std::function<std::unique_ptr<AudioDevice>(AudioMixer&)>;

    explicit AudioSystem(Scene& scene);
    ~AudioSystem() override;

    /// Chooses the device of audio systems created from now on; empty restores the null device.
    /// The windowed game installs its hardware device here before building scenes.
    static void SetDeviceFactory(DeviceFactory factory);

    /// The mixer every source of this scene plays through.
    AudioMixer& mixer() { return mixer_; }
    /// The device fed by the mixer (the null device unless a factory chose another).
    AudioDevice& device() { return *device_; }

    /// Lets the device render this frame's share of samples (the null device does).
    void OnAnimate(float deltaTime, float unscaledDeltaTime) override;

  private:
    AudioMixer mixer_;  // declared first: the device holds it until its own end
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace tf
