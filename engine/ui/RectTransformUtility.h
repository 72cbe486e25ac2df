#pragma once

#include <glm/glm.hpp>

namespace tf {

class Camera;
class RectTransform;

/// Conversions between screen pixels (origin bottom-left, y up) and UI rectangles.
///
/// `cam` null means a screen-space overlay: world positions there are screen pixels, so a UI
/// element's world position maps to the screen point with the same x and y. With a camera the
/// point is projected through that camera (its `right()` is screen right, `up()` screen up,
/// field of view vertical, aspect the screen's width over height).
class RectTransformUtility {
  public:
    /// Screen point of a world point. With a camera, the screen size is that of the canvas
    /// showing through that camera (else the first canvas of the camera's scene).
    static glm::vec2 WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint);
    /// Screen point of a world point on a screen of `screenSize` pixels.
    static glm::vec2 WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint,
                                        const glm::vec2& screenSize);
    /// The point of `rect`'s plane under `screenPoint`, world space. False when the plane is seen
    /// edge-on, is degenerate (a zero scale), or lies behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                                   const Camera* cam, glm::vec3& worldPoint);
    /// The point under `screenPoint` in `rect`'s own space (relative to its pivot, the space of
    /// `rect.rect()`). False as for ScreenPointToWorldPointInRectangle; `localPoint` is then untouched.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                                   const Camera* cam, glm::vec2& localPoint);
    /// True when `screenPoint` falls inside `rect` as drawn.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint,
                                             const Camera* cam = nullptr);
};

}  // namespace tf
