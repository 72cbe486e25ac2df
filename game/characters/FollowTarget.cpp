/*
 * Copies the target's position each frame; rotation is left alone.
 */
#include "game/characters/FollowTarget.h"

#include "engine/scene/Transform.h"

void FollowTarget::Update() {
    if (target) transform().SetPosition(target->position());
}
