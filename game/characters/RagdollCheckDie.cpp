/*
 * Passes trigger contacts of a rival's bones to its death handler.
 */
#include "game/characters/RagdollCheckDie.h"

#include "game/characters/EnemyBase.h"

void RagdollCheckDie::OnTriggerEnter(tf::Collider& other) {
    if (enemy) enemy->OnDeadAreaContact(other);
}
