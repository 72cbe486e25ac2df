/*
 * Builds common tweens for transforms and cameras by handing TweenManager::To a getter, a setter
 * and an end value. The getter supplies the start value when the tween begins, not when the
 * shortcut is called. The address of the animated object serves as target, which is the same key
 * DoKill passes to find these tweens again.
 */
#include "engine/tween/Shortcuts.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"

namespace tf {

namespace {

TweenManager& Tweens(Transform& transform) {
    return transform.gameObject().scene().System<TweenManager>();
}

}  // namespace

Tween& DoMove(Transform& transform, const glm::vec3& end, float duration) {
    // The lambdas keep this raw pointer beyond the call. The GameObject passed as owner is what
    // stops the tween from using it once the object is gone.
    Transform* t = &transform;
    return Tweens(transform).To<glm::vec3>(
        t, &t->gameObject(), [t] { return t->position(); }, [t](const glm::vec3& p) { t->SetPosition(p); },
        end, duration);
}

Tween& DoMoveY(Transform& transform, float endY, float duration) {
    Transform* t = &transform;
    return Tweens(transform).To<float>(
        t, &t->gameObject(), [t] { return t->position().y; },
        [t](const float& y) {
            // The position is read afresh at each step, so x and z stay free for other code: an
            // object at (1, 2, 3) sent to height 5 while something moves its x to 4 ends at (4, 5,
            // 3).
            glm::vec3 p = t->position();
            p.y = y;
            t->SetPosition(p);
        },
        endY, duration);
}

Tween& DoLocalMove(Transform& transform, const glm::vec3& end, float duration) {
    Transform* t = &transform;
    return Tweens(transform).To<glm::vec3>(
        t, &t->gameObject(), [t] { return t->localPosition(); },
        [t](const glm::vec3& p) { t->SetLocalPosition(p); }, end, duration);
}

Tween& DoScale(Transform& transform, const glm::vec3& end, float duration) {
    Transform* t = &transform;
    return Tweens(transform).To<glm::vec3>(
        t, &t->gameObject(), [t] { return t->localScale(); },
        [t](const glm::vec3& s) { t->SetLocalScale(s); }, end, duration);
}

Tween& DoScale(Transform& transform, float end, float duration) {
    // Each axis still starts from its own current scale, so an uneven scale evens out on the way.
    return DoScale(transform, glm::vec3(end), duration);
}

Tween& DoRotate(Transform& transform, const glm::vec3& endDegrees, float duration) {
    Transform* t = &transform;
    // The angles become a quaternion at once, which holds an orientation and not a number of
    // turns: 370 degrees about an axis ends as 10.
    return Tweens(transform).To<glm::quat>(
        t, &t->gameObject(), [t] { return t->rotation(); }, [t](const glm::quat& q) { t->SetRotation(q); },
        EulerDegrees(endDegrees), duration);
}

Tween& DoLocalRotate(Transform& transform, const glm::vec3& endDegrees, float duration) {
    Transform* t = &transform;
    return Tweens(transform).To<glm::quat>(
        t, &t->gameObject(), [t] { return t->localRotation(); },
        [t](const glm::quat& q) { t->SetLocalRotation(q); }, EulerDegrees(endDegrees), duration);
}

Tween& DoFieldOfView(Camera& camera, float endDegrees, float duration) {
    Camera* c = &camera;
    return camera.scene().System<TweenManager>().To<float>(
        c, c, [c] { return c->fieldOfView; }, [c](const float& v) { c->fieldOfView = v; }, endDegrees,
        duration);
}

int DoKill(Transform& transform, bool complete) {
    auto* tweens = transform.gameObject().scene().FindSystem<TweenManager>();
    // The match is on the tween's current target, so one given another by SetTarget is not found,
    // nor is a tween inside a sequence. Without a manager there is nothing to kill and the count
    // is 0.
    return tweens ? tweens->Kill(&transform, complete) : 0;
}

int DoKill(Camera& camera, bool complete) {
    auto* tweens = camera.scene().FindSystem<TweenManager>();
    return tweens ? tweens->Kill(&camera, complete) : 0;
}

}  // namespace tf
