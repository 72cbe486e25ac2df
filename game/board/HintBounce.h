#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace tf {
class Transform;
}

/// Keeps the hint arrow over its tile as the gameplay camera sees it, and bobs it while shown.
/// The camera looks down at a slant, so a point straight above the tile is drawn over the tile
/// behind: this object, the middle of the bob, is kept on the camera's line of sight to the
/// tile's centre, at its authored height.
class HintBounce : public tf::Component {
  public:
    /// The bobbing arrow, a child of this object; it bobs around its authored place.
    tf::Transform* arrow = nullptr;
    /// The point the arrow shows, in the parent's space (the centre of the tile's top face).
    glm::vec3 aim{0.0f};
    /// How far the arrow travels, half of it either side of its place, world units, and how long
    /// one way takes, seconds.
    float height = 0.3f;
    float seconds = 0.4f;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    /// This object's place as authored: straight above `aim`, in the parent's space.
    glm::vec3 rest_{0.0f};
    glm::vec3 arrowRest_{0.0f};
};
