#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace tf {
class MeshRenderer;
}

/// Gives a board tile its colour of the two-colour checker from where it sits on the board.
class TileLook : public tf::Component {
  public:
    tf::MeshRenderer* body = nullptr;
    /// Distance between neighbouring tile centres, world units.
    float step = 2.0f;
    glm::vec4 light{0.98f, 0.94f, 0.84f, 1.0f};
    glm::vec4 dark{0.66f, 0.83f, 0.96f, 1.0f};

  protected:
    void Start() override;
};
