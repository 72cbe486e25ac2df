/*
 * Each click plays the shared button sound if a sound manager exists, and requests vibration
 * either way.
 */
#include "game/screens/AnimationButton.h"

#include "game/feedback/SoundManager.h"
#include "game/services/Vibrator.h"

void AnimationButton::OnPointerClick(const tf::PointerEventData& /*eventData*/) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->button);
    Vibrator::Vibrate(40);
}
