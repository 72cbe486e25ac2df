#pragma once

#include "game/core/Singleton.h"

namespace tf {
class GameObject;
class RectTransform;
}  // namespace tf

/// The settings panel the menu's gear button opens: the Sound, Music and Vibration toggles on a
/// white card over a dimmed backdrop. Lives on an object that stays active; `panel` is what shows.
class SettingsPanel : public Singleton<SettingsPanel> {
  public:
    /// The backdrop with the card; shown while the panel is open.
    tf::GameObject* panel = nullptr;
    /// The card; it grows in.
    tf::RectTransform* card = nullptr;

    /// Time the card takes to grow in, seconds (unscaled, so it also grows while the game is paused).
    static constexpr float kGrowSeconds = 0.2f;

    /// Shows the panel.
    void Open();
    /// Hides the panel (its close button, Back).
    void Close();
    bool isOpen() const;
};
