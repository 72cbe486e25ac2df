#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace tf {

class RectTransform;

/// Something drawn in a UI rectangle (image, raw image, text label). Plain data the renderer
/// reads; a graphic with `raycastTarget` set is what pointer events hit.
class Graphic : public Component {
  public:
    /// Tint, RGBA 0..1.
    glm::vec4 color{1.0f};
    /// Takes pointer hits (and so blocks whatever lies below it).
    bool raycastTarget = true;

    /// The rectangle on the same object, or null.
    RectTransform* rectTransform() const;
};

}  // namespace tf
