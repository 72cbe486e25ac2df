/*
 * Keeps a source's settings in the component and passes them to the mixer on every change. The
 * first `OnEnable` registers the source; until then setters only store values, which `AddSource`
 * then hands over together. Disabling drops the voices but keeps the registration, and `OnDestroy`
 * ends it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tf {

void AudioSource::SetVolume(float volume) {
    // Limited here as well as in the mixer, so that `volume()` returns the value the mixer really
    // uses.
    settings_.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Push();
}

void AudioSource::SetPitch(float pitch) {
    settings_.pitch = std::isfinite(pitch) ? std::max(pitch, 0.01f) : 1.0f;
    Push();
}

void AudioSource::SetLoop(bool loop) {
    settings_.loop = loop;
    Push();
}

void AudioSource::SetMute(bool mute) {
    settings_.mute = mute;
    Push();
}

void AudioSource::Push() {
    if (mixer_) mixer_->SetSourceSettings(id_, settings_);
}

bool AudioSource::CanPlay(const char* what) const {
    if (mixer_ && isActiveAndEnabled()) return true;
    Log::Warning(std::string(what) + " on the audio source of '" + gameObject().name() +
                 "' was ignored because it is disabled or inactive");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip_) {
        Log::Warning("The audio source of '" + gameObject().name() + "' has no clip to play");
        return;
    }
    // `Mix` skips the voices of a paused source, so the new voice would stay silent if the flag
    // were left set.
    settings_.paused = false;
    Push();
    mixer_->PlayMain(id_, clip_);
}

void AudioSource::Stop() {
    settings_.paused = false;
    if (!mixer_) return;
    Push();
    mixer_->Stop(id_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!clip) {
        Log::Warning("PlayOneShot on the audio source of '" + gameObject().name() + "' got no clip");
        return;
    }
    // The pause flag is left alone: a one-shot started while paused waits at its beginning.
    mixer_->PlayOneShot(id_, std::move(clip), volumeScale);
}

void AudioSource::Pause() {
    settings_.paused = true;
    Push();
}

void AudioSource::UnPause() {
    settings_.paused = false;
    Push();
}

bool AudioSource::isPlaying() const {
    return mixer_ && !settings_.paused && mixer_->IsPlaying(id_);
}

void AudioSource::OnEnable() {
    if (!mixer_) {
        mixer_ = &scene().System<AudioSystem>().mixer();
        id_ = mixer_->AddSource(settings_);
    }
    // Runs on every enable, because `OnDisable` dropped the voices. Checking the clip first avoids
    // the warning from `Play`.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (mixer_) mixer_->RemoveSource(id_);
    mixer_ = nullptr;
}

}  // namespace tf
