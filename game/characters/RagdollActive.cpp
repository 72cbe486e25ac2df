#include "game/characters/RagdollActive.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"

namespace {
/// The push a ragdoll gets as it takes over, newtons for one physics step.
constexpr float kLift = 200.0f;
}  // namespace

void RagdollActive::OnEnable() {
    if (!mainRigid) return;
    mainRigid->transform().SetLocalPosition(glm::vec3(0.0f));
    mainRigid->AddForce(glm::vec3(0.0f, kLift, 0.0f), tf::ForceMode::Force);
}
