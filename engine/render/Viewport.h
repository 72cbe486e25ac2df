#pragma once

#include <glm/glm.hpp>

namespace tf {

/// The rectangle of a window's framebuffer that a frame is drawn into, pixels from the
/// framebuffer's bottom-left corner (GL's origin). Outside it the frame shows plain bars.
struct Viewport {
    glm::ivec2 origin{0};
    glm::ivec2 size{0};

    /// The whole framebuffer of this size.
    static Viewport Whole(glm::ivec2 framebuffer);
    /// The whole framebuffer while it is no wider than `widestAspect` (width over height), else a
    /// column of that shape in its middle, as tall as the framebuffer. A `widestAspect` of 0 or
    /// less keeps the whole framebuffer.
    static Viewport Column(glm::ivec2 framebuffer, float widestAspect);

    /// True when this covers all of a framebuffer of that size.
    bool Covers(glm::ivec2 framebuffer) const { return origin == glm::ivec2(0) && size == framebuffer; }
    bool operator==(const Viewport&) const = default;
};

}  // namespace tf
