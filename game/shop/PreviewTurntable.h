#pragma once

#include "engine/scene/Component.h"

/// Turns the preview figures slowly about the vertical axis: every child of its object that holds
/// no camera, so a stage's own camera stays put.
class PreviewTurntable : public tf::Component {
  public:
    /// Turning speed, degrees per second (positive turns +z towards +x).
    float degreesPerSecond = 30.0f;

  protected:
    void Update() override;
};
