#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace tf {

/// A text label drawn in its rectangle.
class Text : public Graphic {
  public:
    /// The text, UTF-8; with `richText`, tags such as <color=#FF0000>...</color> and <b>...</b>.
    std::string text;
    /// Font id the renderer resolves ("headline", "body"); empty means the body font.
    std::string font;
    /// Glyph size, reference pixels.
    float fontSize = 40.0f;
    /// Where the lines sit inside the rectangle.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Tags in `text` style the text instead of being shown.
    bool richText = true;
    /// Outline around the glyphs, reference pixels (0 = none), and its colour (RGBA 0..1).
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.106f, 0.106f, 0.227f, 1.0f};
};

}  // namespace tf
