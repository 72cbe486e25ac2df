#include "game/feedback/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "game/persistence/Utils.h"

tf::AudioSource* SoundManager::RouteOf(const Clip& a) const {
    if (a == tick || a == endClock) return clockSound;
    if (a == win || a == lose || a == rewardSkin) return uiSound;
    return sfxSound;
}

void SoundManager::PlaySFX(const Clip& a) {
    if (!Utils::Sound()) return;
    if (tf::AudioSource* source = RouteOf(a)) source->PlayOneShot(a);
}

void SoundManager::EndSound(tf::AudioSource* ads) {
    if (ads) ads->Stop();
}

void SoundManager::Walking() {
    if (!Utils::Sound() || !sfxWalking) return;
    if (!sfxWalking->isPlaying()) sfxWalking->PlayOneShot(walking);
}

void SoundManager::ChangePitch(float value) {
    for (tf::AudioSource* source : {uiSound, clockSound, bgSound, sfxWalking, sfxSound})
        if (source) source->SetPitch(value);
}
