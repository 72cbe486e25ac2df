#pragma once

#include "game/core/Joystick.h"

/// A joystick whose ring appears where the finger goes down.
class FloatingJoystick : public Joystick {
  public:
    void OnPointerDown(const tf::PointerEventData& eventData) override;
    void OnPointerUp(const tf::PointerEventData& eventData) override;

  protected:
    void Start() override;
};
