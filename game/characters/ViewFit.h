#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

/// Where a camera of a fixed rotation may stand so that groups of world points show each inside
/// its own band of the view (the board between the HUD's bands, the target sign in its column).
///
/// A point's place on screen is its offset across the view over its depth, so "inside" is a set
/// of linear limits on the camera's position: at each depth the camera may stand anywhere in a
/// rectangle across the view, which grows as the camera backs away and is empty closer than
/// `closest`. The positions allowed are a convex set, so a spring that follows goals inside it
/// stays inside too.
class ViewFit {
  public:
    /// The room a group of points must keep to: the share of the screen's height kept clear above
    /// and below them, and of its width at either side, each 0..1.
    struct Band {
        float top = 0.0f;
        float bottom = 0.0f;
        float side = 0.0f;
    };
    /// Points that keep to one band.
    struct Group {
        std::span<const glm::vec3> points;
        Band band;
    };

    /// Fits the groups for a camera turned by `rotation` (looking along its +z, +x to the right)
    /// with this vertical field of view (degrees, 1..179) and aspect (width over height); no
    /// point comes nearer the camera than `nearPlane` (world units). Without points every place
    /// is allowed; so it is when a band has no room, or two bands lie apart on an axis (no place
    /// far back shows both groups then).
    ViewFit(std::span<const Group> groups, const glm::quat& rotation, float fieldOfView, float aspect,
            float nearPlane);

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
    /// One group's limit on the camera's right and up coordinates at a depth f (along forward):
    /// at + slope * f. A group's points share the slope of each edge of its band.
    struct Line {
        glm::vec2 at{0.0f};
        glm::vec2 slope{0.0f};
    };
    glm::vec3 right_{1, 0, 0}, up_{0, 1, 0}, forward_{0, 0, 1};
    // The camera's coordinates may run from the highest of the lows to the lowest of the highs.
    std::vector<Line> lows_, highs_;
    float closest_ = 0.0f;
    bool limits_ = false;
};
