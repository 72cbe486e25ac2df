/*
 * Each physics step measures how long the bodies of a dead character's ragdoll have all stayed
 * slow and how far the lowest has dropped, and takes them out of the simulation once either limit
 * is reached. Enabling the component puts them back and starts the measuring over.
 */
#include "game/characters/RagdollSleeper.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/EnemyBase.h"

void RagdollSleeper::OnEnable() {
    frozen_ = false;
    still_ = 0.0f;
    for (tf::RigidBody* b : bodies) {
        if (!b) continue;
        b->SetKinematic(false);
        b->SetEnabled(true);
    }
    startHeight_ =
        !bodies.empty() && bodies.front() ? bodies.front()->position().y : transform().position().y;
}

bool RagdollSleeper::OwnerDead() const {
    return (player && player->dead()) || (enemy && enemy->isDead);
}

void RagdollSleeper::FixedUpdate() {
    if (frozen_ || !OwnerDead()) {
        still_ = 0.0f;
        return;
    }
    bool still = true;
    float lowest = startHeight_;
    for (const tf::RigidBody* b : bodies) {
        if (!b) continue;
        lowest = std::min(lowest, b->position().y);
        if (glm::length(b->velocity()) >= restSpeed || glm::length(b->angularVelocity()) >= restSpin)
            still = false;
    }
    still_ = still ? still_ + scene().clock().fixedDeltaTime() : 0.0f;
    // The fall test does not wait for stillness: from a start height of 3 with the default depth
    // of 25, one body below -22 freezes the whole ragdoll in mid-fall.
    if (still_ >= restSeconds || lowest < startHeight_ - fallDepth) Freeze();
}

void RagdollSleeper::Freeze() {
    frozen_ = true;
    // Out of the simulation altogether: a kinematic body would still be moved and boxed each step.
    for (tf::RigidBody* b : bodies) {
        if (!b) continue;
        b->SetKinematic(true);
        b->SetEnabled(false);
    }
}
