#pragma once

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace tf {
class Image;
class RectTransform;
}  // namespace tf

/// One of the player's settings as a big toggle: a row with the setting's icon and a switch. A
/// click (the scene binds Toggle to the row's button) flips the setting, which is saved at once
/// and takes effect at once: the music stops or starts, the effects go silent, a vibration stops.
class SettingsToggle : public tf::Component {
  public:
    enum class Setting { Sound, Music, Vibration };

    /// The setting this row shows and changes.
    Setting setting = Setting::Sound;
    /// The setting's icon; shows `iconOn` or `iconOff`.
    tf::Image* icon = nullptr;
    tf::TextureRef iconOn;
    tf::TextureRef iconOff;
    /// The switch's track, tinted `trackOn` or `trackOff`.
    tf::Image* track = nullptr;
    glm::vec4 trackOn{1.0f};
    glm::vec4 trackOff{0.5f, 0.5f, 0.5f, 1.0f};
    /// The switch's knob: `knobTravel` reference pixels right of the track's centre when on, left
    /// when off.
    tf::RectTransform* knob = nullptr;
    float knobTravel = 0.0f;

    /// The setting's value now.
    static bool IsOn(Setting setting);
    /// Saves `on` as the setting's value ("VFX", "MUSIC", "VIBRATOR") and applies it.
    static void Set(Setting setting, bool on);

    /// The row's click: the setting flips.
    void Toggle();
    /// Shows the setting's value on the icon and the switch.
    void Show();

  protected:
    void OnEnable() override;
};
