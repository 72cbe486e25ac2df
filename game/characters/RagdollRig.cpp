#include "game/characters/RagdollRig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

/// Height of the lowest point of an enabled collider, world units; +infinity for none.
float LowestPoint(const tf::Collider* collider) {
    if (!collider || !collider->isActiveAndEnabled()) return std::numeric_limits<float>::infinity();
    const tf::Transform& t = collider->transform();
    const tf::Collider::Shape s = collider->shape();
    const glm::vec3 centre = t.TransformPoint(collider->center());
    switch (s.kind) {
        case tf::Collider::Shape::Kind::Sphere:
            return centre.y - s.radius;
        case tf::Collider::Shape::Kind::Capsule: {
            glm::vec3 axis(0.0f);
            axis[std::clamp(s.direction, 0, 2)] = 1.0f;
            const float half = std::max(0.5f * s.height - s.radius, 0.0f);
            return centre.y - std::abs(t.TransformDirection(axis).y) * half - s.radius;
        }
        case tf::Collider::Shape::Kind::Box: {
            const glm::vec3 half = 0.5f * s.size;
            return centre.y - (std::abs(t.TransformDirection(glm::vec3(half.x, 0, 0)).y) +
                               std::abs(t.TransformDirection(glm::vec3(0, half.y, 0)).y) +
                               std::abs(t.TransformDirection(glm::vec3(0, 0, half.z)).y));
        }
    }
    return centre.y;
}

}  // namespace

glm::vec3 RagdollRig::RootTarget() const {
    const glm::vec3 main = mainBody ? mainBody->position() : transform().position();
    float lowest = std::numeric_limits<float>::infinity();
    for (const Bone& b : bones)
        lowest = std::min(lowest, LowestPoint(b.collider));
    return glm::vec3(main.x, std::isfinite(lowest) ? lowest : main.y, main.z);
}

void RagdollRig::OnEnable() {
    if (root) {
        rootHadGravity_ = root->useGravity();
        root->SetUseGravity(false);
    }
    // The bones' joints are enabled right after this, below this object: let them find the
    // standing figure, and keep the pose they were handed for right after.
    handedOver_.clear();
    for (const Bone& b : bones)
        handedOver_.push_back(b.node ? Pose{b.node->position(), b.node->rotation()} : Pose{});
    standing_.clear();
    for (const Bone& b : bones) {
        if (b.node && b.body != mainBody) {
            b.node->SetLocalPosition(b.restPosition);
            b.node->SetLocalRotation(b.restRotation);
        }
        standing_.push_back(b.node ? Pose{b.node->localPosition(), b.node->localRotation()} : Pose{});
    }
    restorePending_ = true;
    fixedSteps_ = 0;
}

void RagdollRig::OnDisable() {
    if (root) {
        root->SetUseGravity(rootHadGravity_);
        // The figure gets up standing; with frictionless feet the ragdoll's last motion would
        // carry it on across the board.
        root->SetVelocity(glm::vec3(0.0f));
    }
    restorePending_ = false;
}

void RagdollRig::FixedUpdate() {
    if (restorePending_) Restore();
    ++fixedSteps_;
    // The first step after the switch moves the root by what pushed it as it went limp.
    if (fixedSteps_ == 2) Carry();
    if (fixedSteps_ >= 2) Follow();
}

void RagdollRig::Update() {
    if (restorePending_) Restore();
}

void RagdollRig::LateUpdate() {
    if (restorePending_) Restore();
}

void RagdollRig::Restore() {
    restorePending_ = false;
    // A pose copied over after the activation (the player's switch) stays; otherwise the
    // standing figure gives way to the pose handed over before it.
    for (size_t i = 0; i < bones.size() && i < standing_.size(); ++i) {
        const Bone& b = bones[i];
        if (b.node && b.body != mainBody &&
            (b.node->localPosition() != standing_[i].position ||
             b.node->localRotation() != standing_[i].rotation))
            return;
    }
    for (size_t i = 0; i < bones.size() && i < handedOver_.size(); ++i)
        if (bones[i].node)
            bones[i].node->SetPositionAndRotation(handedOver_[i].position, handedOver_[i].rotation);
}

void RagdollRig::Carry() {
    // The character's motion as it went limp (a knock's push lands on the root) carries on in its limbs.
    if (!root || root->isKinematic()) return;
    const glm::vec3 carried = root->velocity();
    for (const Bone& b : bones)
        if (b.body && !b.body->isKinematic()) b.body->SetVelocity(b.body->velocity() + carried);
}

void RagdollRig::Follow() {
    if (!root || root->isKinematic()) return;
    if (!mainBody || mainBody->isKinematic() || mainBody->IsSleeping()) {
        // A ragdoll at rest holds its root still: a moving root would drag resting bones along.
        root->SetVelocity(glm::vec3(0.0f));
        return;
    }
    const glm::vec3 gap = RootTarget() - root->position();
    root->SetVelocity(mainBody->velocity() + gap * followRate);
}
