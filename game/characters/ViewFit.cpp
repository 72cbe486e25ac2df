#include "game/characters/ViewFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr float kHuge = std::numeric_limits<float>::max();
}  // namespace

ViewFit::ViewFit(std::span<const Group> groups, const glm::quat& rotation, float fieldOfView, float aspect,
                 float nearPlane) {
    const glm::mat3 basis = glm::mat3_cast(glm::normalize(rotation));
    right_ = basis[0];
    up_ = basis[1];
    forward_ = basis[2];
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // Half the view's width and height per unit of depth.
    const glm::vec2 spread(tanHalf * std::max(aspect, 1e-4f), tanHalf);

    // A point p at depth d = p.f - c.f shows at (p.r - c.r) / (d * spread.x) across: inside a
    // band when p.r - highEdge * spread * d <= c.r <= p.r - lowEdge * spread * d. Each limit is
    // linear in the camera's coordinates, and all of a group's share their slope: the tightest
    // over its points is one line per edge.
    float nearestDepth = kHuge;
    for (const Group& group : groups) {
        if (group.points.empty()) continue;
        // The band's edges in the view's -1..1 coordinates.
        const Band& band = group.band;
        const glm::vec2 lowEdge(-1.0f + 2.0f * band.side, -1.0f + 2.0f * band.bottom);
        const glm::vec2 highEdge(1.0f - 2.0f * band.side, 1.0f - 2.0f * band.top);
        if (highEdge.x <= lowEdge.x || highEdge.y <= lowEdge.y) return;
        Line low{glm::vec2(-kHuge), highEdge * spread}, high{glm::vec2(kHuge), lowEdge * spread};
        for (const glm::vec3& p : group.points) {
            const glm::vec2 across(glm::dot(p, right_), glm::dot(p, up_));
            const float depth = glm::dot(p, forward_);
            low.at = glm::max(low.at, across - low.slope * depth);
            high.at = glm::min(high.at, across - high.slope * depth);
            nearestDepth = std::min(nearestDepth, depth);
        }
        lows_.push_back(low);
        highs_.push_back(high);
    }
    if (lows_.empty()) return;
    // The rectangle runs from the highest low line to the lowest high one: it closes at the
    // nearest depth where a low line meets a high line. A pair meets as the camera comes nearer
    // when the low line's band reaches higher than the high line's band's foot; bands apart on an
    // axis would meet as it backs away, and no place far back shows both.
    float closest = nearestDepth - std::max(nearPlane, 0.0f);
    for (const Line& low : lows_)
        for (const Line& high : highs_)
            for (int k = 0; k < 2; ++k) {
                const float closing = low.slope[k] - high.slope[k];
                if (closing <= 0.0f) return;
                closest = std::min(closest, (high.at[k] - low.at[k]) / closing);
            }
    closest_ = closest;
    limits_ = true;
}

glm::vec3 ViewFit::Keep(const glm::vec3& goal) const {
    if (!limits_) return goal;
    const float depth = std::min(glm::dot(goal, forward_), closest_);
    glm::vec2 lo(-kHuge), hi(kHuge);
    for (const Line& low : lows_)
        lo = glm::max(lo, low.at + low.slope * depth);
    for (const Line& high : highs_)
        hi = glm::min(hi, high.at + high.slope * depth);
    glm::vec2 across(glm::dot(goal, right_), glm::dot(goal, up_));
    for (int k = 0; k < 2; ++k)
        // At the closest depth the rectangle may have closed to a line, rounding to a hair less.
        across[k] = lo[k] <= hi[k] ? std::clamp(across[k], lo[k], hi[k]) : 0.5f * (lo[k] + hi[k]);
    return across.x * right_ + across.y * up_ + depth * forward_;
}
