#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

/// Press feedback with a small pop of the button.
class AnimationButton1 : public tf::Component, public tf::IPointerClickHandler {
  public:
    void OnPointerClick(const tf::PointerEventData& eventData) override;
};
