#pragma once

#include "engine/physics/Collider.h"

namespace tf {

/// A box collider. Its edges are sharp: a body resting on the box is held up to its very edge.
class BoxCollider : public Collider {
  public:
    /// A box of edge lengths `size` centred on `center`, metres in the object's local space.
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f));

    /// Edge lengths, metres before the object's scale (> 0).
    const glm::vec3& size() const { return size_; }
    /// Sets the edge lengths, metres; the world rebuilds the shape before its next step.
    void SetSize(const glm::vec3& size);

    /// A box of `size`.
    Shape shape() const override;

  private:
    glm::vec3 size_;
};

}  // namespace tf
