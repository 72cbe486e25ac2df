#pragma once

#include "engine/physics/Collider.h"

namespace tf {

/// A box collider. Its edges are sharp: a body resting on the box is held up to its very edge.
class BoxCollider : public Collider {
  public:
    /// A box of edge lengths `size` centred on `center`, local units.
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f));

    /// Edge lengths, local units (> 0).
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& size);

    Shape shape() const override;

  private:
    glm::vec3 size_;
};

}  // namespace tf
