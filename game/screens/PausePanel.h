#pragma once

#include "game/core/Singleton.h"

namespace tf {
class GameObject;
class RectTransform;
}  // namespace tf

/// The pause in play. The play screen's pause button (or Back) stops the game's time and its
/// sound where they are and opens a panel with Resume, Home and the three settings toggles:
/// Resume goes on from there (a countdown from the number it showed), Home goes back to the menu
/// of this level, which is then neither lost nor won. Lives on an object that stays active.
class PausePanel : public Singleton<PausePanel> {
  public:
    /// The play screen's pause button; shown while a level is being played and not paused.
    tf::GameObject* pauseButton = nullptr;
    /// The backdrop with the card; shown while paused.
    tf::GameObject* panel = nullptr;
    /// The card; it grows in.
    tf::RectTransform* card = nullptr;

    /// Time the card takes to grow in, seconds of unscaled time.
    static constexpr float kGrowSeconds = 0.2f;

    /// A level is being played: the play screen is up and the level is neither won nor lost.
    static bool CanPause();
    /// Stops the game (time scale 0) and its sound and opens the panel, while a level is played.
    void Pause();
    /// Closes the panel; the game and its sound go on where they stopped.
    void Resume();
    /// Closes the panel and sets this level up again on the menu, as a retry does, without a
    /// loss or a win.
    void Home();
    bool isPaused() const { return paused_; }

  protected:
    void Update() override;

  private:
    bool paused_ = false;
    float savedTimeScale_ = 1.0f;
};
