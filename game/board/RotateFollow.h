#pragma once

#include "engine/scene/Component.h"

/// A header that eases round to face the player, turning only about the vertical axis.
class RotateFollow : public tf::Component {
  public:
    /// Turning rate factor, per second.
    float speedRotate = 3.0f;

    void OnReset();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool subscribed_ = false;
};
