#pragma once

// The rule for which two collision objects of a world pair, apart from Bullet so it reads (and is
// tested) on its own.

#include "engine/physics/PhysicsLayers.h"

namespace tf {
namespace physics_detail {

enum class Motion { Static, Kinematic, Dynamic };

/// One collision object as the pairing rule sees it.
struct PairSide {
    /// The body this object is or rides on; null for a static collider.
    const void* body = nullptr;
    /// How that body moves: static (no body), kinematic or dynamic.
    Motion motion = Motion::Static;
    /// The object's physics layer.
    int layer = 0;
    /// Whether the object is a trigger.
    bool trigger = false;
    /// Whether the object is a body with no collider of its own in the simulation (all of them
    /// off, a limp ragdoll's limbs while the character stands): it has nothing to touch with.
    bool shapeless = false;
};

/// Whether two collision objects pair: never two objects of one body (its shape and the triggers
/// it carries); a trigger with anything unless both are static; two solids only when one of them
/// is dynamic; never a body without a collider; and in every case only when the layer matrix lets
/// their layers collide.
bool ShouldPair(const PairSide& a, const PairSide& b, const PhysicsLayers& layers);

}  // namespace physics_detail
}  // namespace tf
