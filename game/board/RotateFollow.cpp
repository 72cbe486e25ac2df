/*
 * Turns the header a little towards the player each frame and sets it back to no rotation when
 * GameMaster::OnResetLevel fires.
 */
#include "game/board/RotateFollow.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Transform.h"
#include "game/characters/CharacterMovement.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"

void RotateFollow::Start() {
    GameMaster::OnResetLevel.Subscribe(this, &RotateFollow::OnReset);
    subscribed_ = true;
}

void RotateFollow::OnDestroy() {
    // The flag keeps an object destroyed before its Start from unsubscribing a handler it never
    // added.
    if (subscribed_) GameMaster::OnResetLevel.Unsubscribe(this, &RotateFollow::OnReset);
    subscribed_ = false;
}

void RotateFollow::Update() {
    const GameManager* manager = GameManager::Instance();
    const CharacterMovement* player = manager ? manager->mainCurrentCharacter.get() : nullptr;
    if (!player) return;
    tf::Transform& t = transform();
    const glm::quat look = tf::LookRotation(player->transform().position() - t.position(), t.up());
    // Only the turn about the vertical axis: the header never tilts.
    const glm::quat upright(look.w, 0.0f, look.y, 0.0f);
    // With w and y both near zero no turn is left to follow, so the rotation stays as it is.
    if (glm::dot(upright, upright) < 1e-12f) return;
    // The clamp stops a long frame from overshooting: at speedRotate 3, 0.5 s gives 1.5, held to
    // 1.
    const float k = std::clamp(speedRotate * scene().clock().deltaTime(), 0.0f, 1.0f);
    const glm::quat from = t.rotation();
    // Along the shorter arc, as a normalised blend.
    const glm::quat to = glm::dot(from, upright) < 0.0f ? -upright : upright;
    t.SetRotation(glm::normalize(from * (1.0f - k) + to * k));
}

void RotateFollow::OnReset() {
    transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
