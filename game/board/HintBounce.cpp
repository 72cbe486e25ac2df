#include "game/board/HintBounce.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"

void HintBounce::Awake() {
    rest_ = transform().localPosition();
    if (arrow) arrowRest_ = arrow->localPosition();
}

void HintBounce::OnEnable() {
    LateUpdate();
    if (!arrow) return;
    const glm::vec3 half(0.0f, height * 0.5f, 0.0f);
    arrow->SetLocalPosition(arrowRest_ - half);
    tf::DoLocalMove(*arrow, arrowRest_ + half, seconds)
        .SetEase(tf::Ease::InOutSine)
        .SetLoops(-1, tf::LoopType::Yoyo);
}

void HintBounce::OnDisable() {
    if (!arrow) return;
    tf::DoKill(*arrow);
    arrow->SetLocalPosition(arrowRest_);
}

void HintBounce::LateUpdate() {
    tf::Transform* parent = transform().parent();
    const tf::Camera* camera = tf::Camera::main();
    if (!parent || !camera) {
        transform().SetLocalPosition(rest_);
        return;
    }
    // The point at the authored height above the aim that lies on the camera's line of sight to
    // the aim: the camera draws it right over the aim.
    const glm::vec3 target = parent->TransformPoint(aim);
    const glm::vec3 above = parent->TransformPoint(rest_);
    const glm::vec3 eye = camera->transform().position();
    const float rise = above.y - target.y;
    const float eyeRise = eye.y - target.y;
    if (eyeRise <= rise) {
        transform().SetLocalPosition(rest_);
        return;
    }
    transform().SetPosition(target + (eye - target) * (rise / eyeRise));
}
