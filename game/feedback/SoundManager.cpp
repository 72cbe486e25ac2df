/*
 * Effects pass the sound setting and the mixer's pause state before they reach a source, while the
 * music follows its own setting. PlaySFX picks the source through RouteOf; footsteps go straight
 * to theirs. Sources are optional, so a missing one just stays silent.
 */
#include "game/feedback/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"
#include "game/persistence/Utils.h"

void SoundManager::Awake() {
    Singleton<SoundManager>::Awake();
    // With the music off the scene's music must not start on its own either.
    if (bgSound && !Utils::Music()) {
        // Clearing the flag prevents a later automatic start; Stop covers a source that is already
        // playing.
        bgSound->SetPlayOnAwake(false);
        bgSound->Stop();
    }
}

bool SoundManager::SoundPaused() const {
    tf::AudioSystem* audio = scene().FindSystem<tf::AudioSystem>();
    return audio && audio->mixer().paused();
}

tf::AudioSource* SoundManager::RouteOf(const Clip& a) const {
    // Clips compare by pointer, so only the very object held in these fields takes the special
    // route.
    if (a == tick || a == endClock) return clockSound;
    if (a == win || a == lose || a == rewardSkin) return uiSound;
    return sfxSound;
}

void SoundManager::PlaySFX(const Clip& a) {
    if (!Utils::Sound() || SoundPaused()) return;
    if (tf::AudioSource* source = RouteOf(a)) source->PlayOneShot(a);
}

void SoundManager::EndSound(tf::AudioSource* ads) {
    if (ads) ads->Stop();
}

void SoundManager::Walking() {
    if (!Utils::Sound() || !sfxWalking || SoundPaused()) return;
    if (!sfxWalking->isPlaying()) sfxWalking->PlayOneShot(walking);
}

void SoundManager::ChangePitch(float value) {
    for (tf::AudioSource* source : {uiSound, clockSound, bgSound, sfxWalking, sfxSound})
        if (source) source->SetPitch(value);
}

void SoundManager::ApplyMusic() {
    if (!bgSound) return;
    if (!Utils::Music()) {
        bgSound->Stop();
        return;
    }
    // The isPlaying test lets repeated calls leave running music alone instead of restarting it.
    if (bgSound->clip() && bgSound->isActiveAndEnabled() && !bgSound->isPlaying()) bgSound->Play();
}

void SoundManager::StopEffects() {
    for (tf::AudioSource* source : {sfxSound, sfxWalking, clockSound, uiSound})
        EndSound(source);
}
