#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace tf {

/// A picture an image shows: the id the renderer resolves, and its size in pixels.
struct Sprite {
    /// Asset id of the picture ("emoji/1F600", "ui/button_green").
    std::string name;
    /// Size of the picture, pixels; what `Image::SetNativeSize` gives the rectangle.
    glm::vec2 size{0.0f};
    /// Edges kept unscaled when drawn sliced: left, bottom, right, top, pixels.
    glm::vec4 border{0.0f};
};

/// Sprites are shared between images and compared by identity.
using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace tf
