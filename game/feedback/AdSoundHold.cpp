/*
 * Compares the ad state with the mixer on each late update, pausing or resuming to match.
 */
#include "game/feedback/AdSoundHold.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"
#include "game/services/MasterControl.h"

void AdSoundHold::LateUpdate() {
    const MasterControl* services = MasterControl::Instance();
    const bool ad = services && services->isShowingAd();
    tf::AudioSystem* audio = scene().FindSystem<tf::AudioSystem>();
    if (!audio) return;
    if (ad) {
        audio->mixer().SetPaused(true);
        holding_ = true;
    } else if (holding_) {
        // Only a pause taken here is lifted; others are left alone.
        holding_ = false;
        audio->mixer().SetPaused(false);
    }
}
