#pragma once

#include <glm/glm.hpp>

#include "game/core/Singleton.h"

namespace tf {
class Transform;
}

/// The camera rig: follows the player with smoothing and plays the field-of-view moves of the
/// menu, the start of play and a loss.
class CameraFollow : public Singleton<CameraFollow> {
  public:
    /// The node whose position the follow writes.
    tf::Transform* camTransform = nullptr;
    /// The rig's offset from the player, world units.
    glm::vec3 Offset{0.0f, 14.0f, -11.0f};
    /// Smoothing time of the follow, seconds.
    float SmoothTime = 0.3f;

    void MenuCamera();
    void AnimationStartCam();
    void LoseCam();
    void StartFollow() { isFollow = true; }
    bool following() const { return isFollow; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void StopCameraTweens();
    glm::vec3 velocity{0.0f};
    bool isFollow = true;
};

/// Critically damped spring smoothing of `current` towards `target` (no speed limit).
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime);
