/*
 * Gives each scene's mixer a device and passes it the unscaled frame time, so sound keeps its pace
 * when game time is scaled.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/log/Log.h"

namespace tf {
namespace {
AudioSystem::DeviceFactory& Factory() {
    static AudioSystem::DeviceFactory factory;
    return factory;
}
}  // namespace

AudioSystem::AudioSystem(Scene& /*scene*/) {
    if (Factory()) {
        device_ = Factory()(mixer_);
        // An empty factory is a normal choice and falls back quietly; only one that returns null
        // is reported.
        if (!device_) Log::Warning("No audio device opened; the scene plays without sound");
    }
    if (!device_) device_ = std::make_unique<NullAudioDevice>(mixer_);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetDeviceFactory(DeviceFactory factory) {
    Factory() = std::move(factory);
}

void AudioSystem::OnAnimate(float /*deltaTime*/, float unscaledDeltaTime) {
    device_->OnFrame(unscaledDeltaTime);
}

}  // namespace tf
