#pragma once

#include "engine/scene/Component.h"

namespace tf {
class GameObject;
class RigidBody;
}  // namespace tf

/// The grip of a character's feet on a tile's top (on the character's root). The root body has no
/// friction, so a figure slides off an edge or into a seam where its centre is; but then nothing
/// stops the sideways motion a bump gives it on a tile either (landing on a tile's edge, a shove),
/// and it would glide on across the board for ever. While the character stands, its centre over a
/// tile's top face, each physics step takes that sideways motion away: on a tile, a figure goes
/// only where its steering moves it. A limp figure (its ragdoll active) is left to the physics.
class FootGrip : public tf::Component {
  public:
    /// The character's root body, the one that stands.
    tf::RigidBody* body = nullptr;
    /// The character's ragdoll: while it is active the figure is knocked or dead, not standing.
    const tf::GameObject* ragdoll = nullptr;
    /// How far the root (the soles) may be above or below a tile's top face while standing on it,
    /// world units: a little more than a figure sags into a seam.
    float footing = 0.25f;

  protected:
    void FixedUpdate() override;
};
