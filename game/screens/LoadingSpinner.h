#pragma once

#include "engine/scene/Component.h"

namespace tf {
class Image;
class RectTransform;
}  // namespace tf

/// Keeps the loading screen alive: turns the spinner and fills the bar.
class LoadingSpinner : public tf::Component {
  public:
    /// The picture that turns, and the bar that fills (a Filled image).
    tf::RectTransform* spinner = nullptr;
    tf::Image* bar = nullptr;
    /// Turning speed, degrees per second (clockwise).
    float degreesPerSecond = 240.0f;
    /// Seconds the bar takes to fill.
    float fillSeconds = 3.0f;

  protected:
    void Update() override;

  private:
    float seconds_ = 0.0f;
};
