#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"

namespace tf {

// The one SDL device of the process. Several drivers (dummy, disk, phones') open only one
// device at a time, and the loading scene and the game's scene overlap, so they share it.
// `devices` and the pause flags change under SDL's device lock, which the callback runs under.
struct SdlAudioHub {
    SDL_AudioDeviceID id = 0;
    bool fellBack = false;
    bool paused = false;  // SetSdlAudioPaused
    int sampleRate = 0;
    int bufferFrames = 0;
    std::vector<SdlAudioDevice*> devices;
    std::vector<float> scratch;
    // Each mixer keeps its own sum under full scale; this one keeps the scenes' sum under it
    // while two of them sound.
    AudioLimiter limiter;

    static SdlAudioHub& Get() {
        static SdlAudioHub hub;
        return hub;
    }

    static void Callback(void* self, Uint8* stream, int bytes) {
        // The stream is float stereo: SDL converts it to the card's format after this.
        auto& hub = *static_cast<SdlAudioHub*>(self);
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        float* out = reinterpret_cast<float*>(stream);
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
        int mixed = 0;
        for (SdlAudioDevice* device : hub.devices) {
            if (device->paused_) continue;
            if (mixed++ == 0) {
                device->mixer().Mix(out, frames);
                continue;
            }
            hub.scratch.resize(2 * static_cast<size_t>(frames));
            device->mixer().Mix(hub.scratch.data(), frames);
            for (int i = 0; i < 2 * frames; ++i)
                out[i] += hub.scratch[i];
        }
        if (mixed > 1) hub.limiter.Process(out, frames);
    }

    bool OpenDevice() {
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;  // about 21 ms a callback
        want.callback = &SdlAudioHub::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts the sample format and channel count for the card; a rate of its own goes
        // to the mixers, which resample anyway.
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (id == 0) return false;
        sampleRate = have.freq;
        bufferFrames = have.samples;
        limiter = AudioLimiter(have.freq);
        scratch.assign(2 * static_cast<size_t>(have.samples), 0.0f);
        Log::Info("Audio: " + std::string(SDL_GetCurrentAudioDriver()) + " at " + std::to_string(have.freq) +
                  " Hz, " + std::to_string(have.samples) + " frames a buffer");
        return true;
    }

    // Initialises SDL audio and opens the device, falling back to the dummy driver.
    bool Open() {
        std::string problem;
        bool subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (subsystem && OpenDevice()) {
            fellBack = false;
        } else {
            problem = SDL_GetError();
            if (subsystem) {
                SDL_AudioInit("dummy");
            } else {
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
                subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            }
            fellBack = subsystem && OpenDevice();
            Log::Warning("Audio: no sound device opened (" + problem + "); " +
                         (fellBack ? "playing into SDL's dummy driver, nothing is heard"
                                   : "SDL's dummy driver failed too (" + std::string(SDL_GetError()) +
                                         "), so there is no sound"));
        }
        if (id == 0 && subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (id != 0) SDL_PauseAudioDevice(id, paused ? 1 : 0);
        return id != 0;
    }

    void Close() {
        SDL_CloseAudioDevice(id);  // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        id = 0;
        sampleRate = bufferFrames = 0;
        fellBack = false;
    }
};

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {
    SdlAudioHub& hub = SdlAudioHub::Get();
    if (hub.id == 0 && !hub.Open()) return;
    mixer_.SetSampleRate(hub.sampleRate);
    SDL_LockAudioDevice(hub.id);
    hub.devices.push_back(this);
    SDL_UnlockAudioDevice(hub.id);
    attached_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!attached_) return;
    SdlAudioHub& hub = SdlAudioHub::Get();
    SDL_LockAudioDevice(hub.id);
    std::erase(hub.devices, this);
    SDL_UnlockAudioDevice(hub.id);
    if (hub.devices.empty()) hub.Close();
}

std::uint32_t SdlAudioDevice::deviceId() const {
    return attached_ ? SdlAudioHub::Get().id : 0;
}

const char* SdlAudioDevice::driver() const {
    const char* name = attached_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

int SdlAudioDevice::sampleRate() const {
    return attached_ ? SdlAudioHub::Get().sampleRate : 0;
}

int SdlAudioDevice::bufferFrames() const {
    return attached_ ? SdlAudioHub::Get().bufferFrames : 0;
}

bool SdlAudioDevice::fellBack() const {
    return attached_ && SdlAudioHub::Get().fellBack;
}

void SdlAudioDevice::Pause() {
    if (!attached_) return;
    SDL_LockAudioDevice(SdlAudioHub::Get().id);
    paused_ = true;
    SDL_UnlockAudioDevice(SdlAudioHub::Get().id);
}

void SdlAudioDevice::Resume() {
    if (!attached_) return;
    SDL_LockAudioDevice(SdlAudioHub::Get().id);
    paused_ = false;
    SDL_UnlockAudioDevice(SdlAudioHub::Get().id);
}

bool SdlAudioDevice::paused() const {
    return !attached_ || paused_ || SdlAudioHub::Get().paused;
}

void UseSdlAudio() {
    AudioSystem::SetDeviceFactory([](AudioMixer& mixer) -> std::unique_ptr<AudioDevice> {
        auto device = std::make_unique<SdlAudioDevice>(mixer);
        if (!device->isOpen()) return nullptr;
        return device;
    });
}

void SetSdlAudioPaused(bool paused) {
    SdlAudioHub& hub = SdlAudioHub::Get();
    hub.paused = paused;
    if (hub.id != 0) SDL_PauseAudioDevice(hub.id, paused ? 1 : 0);
}

}  // namespace tf
