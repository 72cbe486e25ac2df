#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

/// Bobs the hint arrow over its tile while it is shown.
class HintBounce : public tf::Component {
  public:
    /// How far the arrow travels, world units, and how long one way takes, seconds.
    float height = 0.35f;
    float seconds = 0.4f;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    glm::vec3 rest_{0.0f};
};
