/*
 * Loops an up-and-down tween on the object while it is enabled, around the local position stored
 * at wake.
 */
#include "game/content/HintBounce.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"

void HintBounce::Awake() {
    rest_ = transform().localPosition();
}

void HintBounce::OnEnable() {
    transform().SetLocalPosition(rest_);
    tf::DoLocalMove(transform(), rest_ + glm::vec3(0.0f, height, 0.0f), seconds)
        .SetEase(tf::Ease::InOutSine)
        .SetLoops(-1, tf::LoopType::Yoyo);
}

void HintBounce::OnDisable() {
    // Kill first, or the endless tween would overwrite the restored position.
    tf::DoKill(transform());
    transform().SetLocalPosition(rest_);
}
