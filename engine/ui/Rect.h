#pragma once

#include <glm/glm.hpp>

namespace tf {

/// An axis-aligned rectangle: its lower-left corner and its size (y up).
struct Rect {
    /// Lower-left corner.
    float x = 0.0f;
    float y = 0.0f;
    /// Size; a negative size contains no point.
    float width = 0.0f;
    float height = 0.0f;

    static Rect MinMax(const glm::vec2& min, const glm::vec2& max) {
        return Rect{min.x, min.y, max.x - min.x, max.y - min.y};
    }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Lower and left edges belong to the rectangle, upper and right ones do not, so neighbours
    /// sharing an edge never both contain a point.
    bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace tf
