#pragma once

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

    /// The first active camera whose object is tagged "MainCamera" in the active scene, or null.
    static Camera* main();
};

}  // namespace tf
