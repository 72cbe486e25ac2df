#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>

/// Where a camera of a fixed rotation may stand so that a set of world points shows inside a band
/// of its view.
///
/// A point's place on screen is its offset across the view over its depth, so "inside" is a set
/// of linear limits on the camera's position: at each depth the camera may stand anywhere in a
/// rectangle across the view, which grows as the camera backs away and is empty closer than
/// `closest`. The positions allowed are a convex set, so a spring that follows goals inside it
/// stays inside too.
class ViewFit {
  public:
    /// The room the points must keep to: the share of the screen's height kept clear above and
    /// below them, and of its width at either side, each 0..1.
    struct Band {
        float top = 0.0f;
        float bottom = 0.0f;
        float side = 0.0f;
    };

    /// Fits `points` for a camera turned by `rotation` (looking along its +z, +x to the right)
    /// with this vertical field of view (degrees, 1..179) and aspect (width over height); no
    /// point comes nearer the camera than `nearPlane` (world units). Without points every place
    /// is allowed.
    ViewFit(std::span<const glm::vec3> points, const glm::quat& rotation, float fieldOfView, float aspect,
            const Band& band, float nearPlane);

    /// The place nearest `goal` as the camera would reach it: no nearer the points along the view
    /// than allowed, then moved across the view, right or left and up or down, into the rectangle
    /// of that depth.
    glm::vec3 Keep(const glm::vec3& goal) const;

    /// The closest the camera may come to the points: the largest coordinate along its forward
    /// axis (measured from the world's origin) it may have, world units.
    float closest() const { return closest_; }
    /// True when the points set any limit.
    bool limits() const { return limits_; }

  private:
    glm::vec3 right_{1, 0, 0}, up_{0, 1, 0}, forward_{0, 0, 1};
    // At a depth f (along forward) the camera's right and up coordinates may run from
    // low + lowSlope * f to high + highSlope * f.
    glm::vec2 low_{0.0f}, high_{0.0f}, lowSlope_{0.0f}, highSlope_{0.0f};
    float closest_ = 0.0f;
    bool limits_ = false;
};
