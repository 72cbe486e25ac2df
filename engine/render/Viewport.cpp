/*
 * Computes the framebuffer rectangle to draw into, full or as a centred column.
 */
#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace tf {

Viewport Viewport::Whole(glm::ivec2 framebuffer) {
    return Viewport{glm::ivec2(0), glm::max(framebuffer, glm::ivec2(0))};
}

Viewport Viewport::Column(glm::ivec2 framebuffer, float widestAspect) {
    const Viewport whole = Whole(framebuffer);
    if (widestAspect <= 0.0f || whole.size.x <= 0 || whole.size.y <= 0) return whole;
    const int width = std::max(1, static_cast<int>(std::lround(whole.size.y * widestAspect)));
    if (width >= whole.size.x) return whole;
    // For 1920x1080 and a widest aspect of 1, the width is 1080 and the left bar 420.
    return Viewport{{(whole.size.x - width) / 2, 0}, {width, whole.size.y}};
}

}  // namespace tf
