#include "game/characters/ViewFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

ViewFit::ViewFit(std::span<const glm::vec3> points, const glm::quat& rotation, float fieldOfView,
                 float aspect, const Band& band, float nearPlane) {
    const glm::mat3 basis = glm::mat3_cast(glm::normalize(rotation));
    right_ = basis[0];
    up_ = basis[1];
    forward_ = basis[2];
    // The band's edges in the view's -1..1 coordinates.
    const glm::vec2 lowEdge(-1.0f + 2.0f * band.side, -1.0f + 2.0f * band.bottom);
    const glm::vec2 highEdge(1.0f - 2.0f * band.side, 1.0f - 2.0f * band.top);
    if (points.empty() || highEdge.x <= lowEdge.x || highEdge.y <= lowEdge.y) return;
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // Half the view's width and height per unit of depth.
    const glm::vec2 spread(tanHalf * std::max(aspect, 1e-4f), tanHalf);

    // A point p at depth d = p.f - c.f shows at (p.r - c.r) / (d * spread.x) across: inside the
    // band when p.r - highEdge * spread * d <= c.r <= p.r - lowEdge * spread * d. Each limit is
    // linear in the camera's coordinates; the tightest over the points make the rectangle.
    constexpr float kHuge = std::numeric_limits<float>::max();
    low_ = glm::vec2(-kHuge);
    high_ = glm::vec2(kHuge);
    float nearestDepth = kHuge;
    for (const glm::vec3& p : points) {
        const glm::vec2 across(glm::dot(p, right_), glm::dot(p, up_));
        const float depth = glm::dot(p, forward_);
        low_ = glm::max(low_, across - highEdge * spread * depth);
        high_ = glm::min(high_, across - lowEdge * spread * depth);
        nearestDepth = std::min(nearestDepth, depth);
    }
    lowSlope_ = highEdge * spread;
    highSlope_ = lowEdge * spread;
    // The rectangle closes where low + lowSlope * f meets high + highSlope * f.
    const glm::vec2 closes = (high_ - low_) / (lowSlope_ - highSlope_);
    closest_ = std::min({closes.x, closes.y, nearestDepth - std::max(nearPlane, 0.0f)});
    limits_ = true;
}

glm::vec3 ViewFit::Keep(const glm::vec3& goal) const {
    if (!limits_) return goal;
    const float depth = std::min(glm::dot(goal, forward_), closest_);
    const glm::vec2 lo = low_ + lowSlope_ * depth;
    const glm::vec2 hi = high_ + highSlope_ * depth;
    glm::vec2 across(glm::dot(goal, right_), glm::dot(goal, up_));
    for (int k = 0; k < 2; ++k)
        // At the closest depth the rectangle may have closed to a line, rounding to a hair less.
        across[k] = lo[k] <= hi[k] ? std::clamp(across[k], lo[k], hi[k]) : 0.5f * (lo[k] + hi[k]);
    return across.x * right_ + across.y * up_ + depth * forward_;
}
