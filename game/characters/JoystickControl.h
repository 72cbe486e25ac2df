#pragma once

#include "engine/scene/Component.h"

struct MoveIntent;

/// The player's controller (on the player's root, ahead of its body): every step and every frame
/// it turns the on-screen joystick into the body's movement intent. While the joystick is hidden
/// nobody steers.
class JoystickControl : public tf::Component {
  public:
    /// The intent the player's body reads.
    MoveIntent* intent = nullptr;

  protected:
    void FixedUpdate() override;
    void Update() override;

  private:
    void Fill();
};
