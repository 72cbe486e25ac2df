#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/ui/Graphic.h"

namespace tf {

/// A texture drawn as is in its rectangle (a render target, a generated picture).
class RawImage : public Graphic {
  public:
    /// Asset id of the texture the renderer resolves; empty draws a plain rectangle of `color`.
    std::string texture;
    /// Part of the texture shown: x, y, width, height, 0..1 texture coordinates.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace tf
