/*
 * Zeroes a standing figure's sideways velocity each physics step but keeps v.y, so vertical motion
 * carries on.
 */
#include "game/characters/FootGrip.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "game/board/GroundGenerate.h"

void FootGrip::FixedUpdate() {
    if (!body || body->isKinematic() || (ragdoll && ragdoll->activeInHierarchy())) return;
    const glm::vec3 v = body->velocity();
    // Without sideways motion there is nothing to remove, so the tile lookup is skipped.
    if (v.x == 0.0f && v.z == 0.0f) return;
    const GroundGenerate* ground = GroundGenerate::Instance();
    if (!ground || !ground->TileUnderFeet(body->position(), footing)) return;
    body->SetVelocity(glm::vec3(0.0f, v.y, 0.0f));
}
