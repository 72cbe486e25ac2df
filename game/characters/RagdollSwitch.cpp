/*
 * Swaps which copy of a character is active and which of its colliders and bodies take part in the
 * physics. RagdollModeOn and RagdollModeOff are near mirrors, and both depend on their order of
 * steps. Parts that were not set are skipped, so one sequence serves differently built characters.
 */
#include "game/characters/RagdollSwitch.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

void Enable(const std::vector<tf::Collider*>& colliders, bool enabled) {
    for (tf::Collider* c : colliders)
        if (c) c->SetEnabled(enabled);
}

void SetKinematic(const std::vector<tf::RigidBody*>& bodies, bool kinematic) {
    for (tf::RigidBody* b : bodies)
        if (b) b->SetKinematic(kinematic);
}

}  // namespace

void RagdollSwitch::ApplyLook(bool isTest) {
    for (tf::MeshRenderer* r : renderers) {
        if (!r) continue;
        r->castShadows = !isTest;
        r->receiveShadows = !isTest;
        // Only a longer list is cut, since resizing an empty one would add a material entry.
        if (isTest && r->materials.size() > 1) r->materials.resize(1);
    }
}

void RagdollSwitch::RagdollModeOn() {
    if (poseCopy == PoseCopy::BeforeWaking) CopyPose();
    if (model) model->SetActive(false);
    if (ragdoll) ragdoll->SetActive(true);
    if (poseCopy == PoseCopy::AfterWaking) CopyPose();
    if (body) body->SetKinematic(false);
    // The limbs take over before the standing colliders let go: the physics adds and removes
    // colliders in this order.
    Enable(limbColliders, true);
    SetKinematic(limbBodies, false);
    Enable(standingColliders, false);
    if (animator) animator->SetEnabled(false);
}

void RagdollSwitch::RagdollModeOff() {
    if (showsModelOnGettingUp) {
        // The standing colliders first, then the model where the ragdoll lies.
        Enable(standingColliders, true);
        // Read before the ragdoll is switched off; only the position is taken, so the model keeps
        // its own rotation.
        if (model && ragdoll) model->transform().SetPosition(ragdoll->transform().position());
        if (model) model->SetActive(true);
        if (ragdoll) ragdoll->SetActive(false);
    }
    if (body) body->SetKinematic(false);
    Enable(limbColliders, false);
    SetKinematic(limbBodies, true);
    // Needed when the model is not shown here, as the block above is then skipped.
    Enable(standingColliders, true);
    if (animator) animator->SetEnabled(true);
}

void RagdollSwitch::CopyPose() {
    // Pairs go by index and stop at the shorter list. These are world poses, so a parent in
    // `poseTo` must come before its children or it would carry them off again.
    for (size_t i = 0; i < poseFrom.size() && i < poseTo.size(); ++i)
        if (poseFrom[i] && poseTo[i])
            poseTo[i]->SetPositionAndRotation(poseFrom[i]->position(), poseFrom[i]->rotation());
}
