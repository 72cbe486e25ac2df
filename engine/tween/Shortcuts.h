#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace tf {

class Camera;
class Transform;

// Ready-made tweens of the scene's own objects, run by the scene's TweenManager. A transform
// tween has the Transform as target and its GameObject as owner; a camera tween the Camera as both.

/// World position to `end` over `duration` seconds.
Tween& DoMove(Transform& transform, const glm::vec3& end, float duration);
/// World height only, to `endY`, over `duration` seconds.
Tween& DoMoveY(Transform& transform, float endY, float duration);
/// Local position to `end` over `duration` seconds.
Tween& DoLocalMove(Transform& transform, const glm::vec3& end, float duration);
/// Local scale to `end` over `duration` seconds.
Tween& DoScale(Transform& transform, const glm::vec3& end, float duration);
/// Local scale to `end` on all three axes over `duration` seconds.
Tween& DoScale(Transform& transform, float end, float duration);
/// World rotation to the Euler angles `endDegrees` (shorter arc) over `duration` seconds.
Tween& DoRotate(Transform& transform, const glm::vec3& endDegrees, float duration);
/// Local rotation to the Euler angles `endDegrees` (shorter arc) over `duration` seconds.
Tween& DoLocalRotate(Transform& transform, const glm::vec3& endDegrees, float duration);
/// Vertical field of view to `endDegrees` over `duration` seconds.
Tween& DoFieldOfView(Camera& camera, float endDegrees, float duration);

/// Kills the tweens whose target is `transform`; returns how many.
int DoKill(Transform& transform, bool complete = false);
/// Kills the tweens whose target is `camera`; returns how many.
int DoKill(Camera& camera, bool complete = false);

}  // namespace tf
