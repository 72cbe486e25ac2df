#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

/// Press feedback of a button: a click sound and a short vibration.
class AnimationButton : public tf::Component, public tf::IPointerClickHandler {
  public:
    void OnPointerClick(const tf::PointerEventData& eventData) override;
};
