#pragma once

#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace tf {

/// A sound card through SDL2. One SDL device serves every scene: SDL's thread calls back, and the
/// callback pulls `AudioMixer::Mix` (which takes the mixer's lock) of each attached mixer and sums
/// them. Asks for 48 kHz float stereo; SDL converts the sample format and channels for the card,
/// and a different rate is handed to the mixers. When no device opens (no sound card) SDL audio is
/// re-initialised with the "dummy" driver and plays into that.
class SdlAudioDevice : public AudioDevice {
  public:
    /// Attaches `mixer` (which outlives this) to the SDL device, opening it (and SDL's audio
    /// subsystem) for the first one. The device plays unless `SetSdlAudioPaused` holds it.
    explicit SdlAudioDevice(AudioMixer& mixer);
    /// Detaches the mixer; the last one closes the SDL device.
    ~SdlAudioDevice() override;

    const char* name() const override { return "sdl2"; }

    /// The SDL device is open (the real one or the dummy fallback) and pulls this mixer.
    bool isOpen() const { return attached_; }
    /// SDL's id of the shared device (SDL_AudioDeviceID), 0 when none.
    std::uint32_t deviceId() const;
    /// SDL's name of the driver in use ("pulseaudio", "alsa", "dummy", "disk", ...), or "".
    const char* driver() const;
    /// The opened output rate, Hz (the mixer renders at it).
    int sampleRate() const;
    /// Frames SDL asks for per callback.
    int bufferFrames() const;
    /// The opening fell back to the dummy driver.
    bool fellBack() const;

    /// Stops pulling this mixer (its scene is in the background); its voices hold their place.
    void Pause();
    /// Pulls this mixer again.
    void Resume();
    /// This mixer is not being pulled: paused itself, or every device is (`SetSdlAudioPaused`).
    bool paused() const;

  private:
    friend struct SdlAudioHub;
    bool attached_ = false;
    bool paused_ = false;  // read by SDL's thread under the device lock
};

/// Makes every scene created from now on play through an `SdlAudioDevice`
/// (`AudioSystem::SetDeviceFactory`). The windowed game calls it once before building scenes.
void UseSdlAudio();
/// Pauses (focus lost, minimised) or resumes the SDL device itself (SDL_PauseAudioDevice); a
/// device opened later starts in that state.
void SetSdlAudioPaused(bool paused);

}  // namespace tf
