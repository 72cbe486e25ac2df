#pragma once

#include "engine/scene/Component.h"

/// Holds the scene's sound, music and effects alike, while a full-screen ad plays, and lets it go
/// on where it was when the ad ends. It pauses the scene's mixer, as the game does when it goes to
/// the background; while an ad is up it keeps it paused, so coming back from the background under
/// an ad stays silent.
class AdSoundHold : public tf::Component {
  public:
    /// The scene's sound is held for an ad now.
    bool holding() const { return holding_; }

  protected:
    void LateUpdate() override;

  private:
    bool holding_ = false;
};
