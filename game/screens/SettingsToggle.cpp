/*
 * Reads and writes the sound, music and vibration settings through Utils and mirrors one of them
 * on a row's icon, track and knob. Set stores the value first and then applies it, and Toggle
 * redraws the row afterwards.
 */
#include "game/screens/SettingsToggle.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/services/Vibrator.h"

bool SettingsToggle::IsOn(Setting setting) {
    switch (setting) {
        case Setting::Sound:
            return Utils::Sound();
        case Setting::Music:
            return Utils::Music();
        case Setting::Vibration:
            return Utils::Vibrator();
    }
    // Reached only by a value outside the three settings, which counts as off.
    return false;
}

void SettingsToggle::Set(Setting setting, bool on) {
    SoundManager* sound = SoundManager::Instance();
    switch (setting) {
        case Setting::Sound:
            Utils::set_Sound(on);
            if (!on && sound) sound->StopEffects();
            break;
        case Setting::Music:
            Utils::set_Music(on);
            if (sound) sound->ApplyMusic();
            break;
        case Setting::Vibration:
            Utils::set_Vibrator(on);
            if (!on) Vibrator::Stop();
            break;
    }
}

void SettingsToggle::OnEnable() {
    Show();
}

void SettingsToggle::Toggle() {
    Set(setting, !IsOn(setting));
    Show();
}

void SettingsToggle::Show() {
    const bool on = IsOn(setting);
    if (icon) {
        const tf::TextureRef& picture = on ? iconOn : iconOff;
        // Without a picture for this state the icon keeps its sprite, and the fading alone tells
        // on from off.
        if (picture) icon->sprite = picture;
        // A setting that is off is drawn faded as well as with its own icon.
        icon->color = glm::vec4(1.0f, 1.0f, 1.0f, on ? 1.0f : 0.45f);
    }
    if (track) track->color = on ? trackOn : trackOff;
    // With a knobTravel of 20 the knob sits at x 20 or -20; its height is kept.
    if (knob) knob->SetAnchoredPosition({on ? knobTravel : -knobTravel, knob->anchoredPosition().y});
}
