#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

/// A touch area that starts play when clicked or entered.
class TouchToPlay : public tf::Component, public tf::IPointerClickHandler, public tf::IPointerEnterHandler {
  public:
    void OnPointerClick(const tf::PointerEventData& eventData) override;
    void OnPointerEnter(const tf::PointerEventData& eventData) override;
};
