#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"

namespace tf {

/// A perspective camera: plain data read by the renderer and by screen-point conversions.
class Camera : public Component {
  public:
    /// Vertical field of view, degrees (1..179).
    float fieldOfView = 60.0f;
    /// Near and far clip planes, world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Width over height of the view; set by whoever owns the screen.
    float aspect = 9.0f / 16.0f;

    /// Picture this camera draws into, "render:NAME" (shown by a RawImage of that texture); empty
    /// draws to the screen. The renderer draws every active, enabled target camera each frame.
    std::string targetTexture;
    /// Width and height of the target picture, pixels; the view's aspect follows it.
    glm::ivec2 targetSize{512, 512};
    /// What a target picture shows where no object is, straight RGBA 0..1 (transparent by
    /// default, so the screen behind the picture shows through).
    glm::vec4 backgroundColor{0.0f};

    /// The first active camera whose object is tagged "MainCamera" in the active scene and that
    /// draws to the screen, or null.
    static Camera* main();
};

}  // namespace tf
