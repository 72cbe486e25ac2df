#pragma once

#include <glm/glm.hpp>

namespace tf {

/// The text faces: a bold display face for headlines and numbers, a plain bold face for the rest.
enum class FontStyle { Headline, Body };

/// How one glyph sits on the pen, measured at GlyphMetrics::PixelSize().
struct GlyphBox {
    /// Box size, pixels.
    glm::vec2 size{0.0f};
    /// Offset of the box's top-left corner from the pen on the baseline, pixels (y up).
    glm::vec2 bearing{0.0f};
    /// Pen advance, pixels.
    float advance = 0.0f;
};

/// What laying out text needs to know of the fonts: the measures of glyphs at one pixel size.
/// FontLibrary answers from the font files; tests answer with numbers of their own.
class GlyphMetrics {
  public:
    virtual ~GlyphMetrics() = default;

    /// Size glyphs are measured at, pixels; a text is that size scaled to its font size.
    virtual float PixelSize() const = 0;
    /// True when a face of this style (or its fallback) can be drawn.
    virtual bool HasFont(FontStyle style) const = 0;
    /// The box of a code point's glyph; false when the font lacks it.
    virtual bool Measure(FontStyle style, char32_t codepoint, GlyphBox& out) = 0;
    /// Horizontal kerning between two code points, pixels.
    virtual float Kerning(FontStyle style, char32_t left, char32_t right) const = 0;
    /// Distance from the baseline to the top of tall letters, pixels.
    virtual float Ascender(FontStyle style) const = 0;
    /// Baseline to baseline of two lines, pixels.
    virtual float LineHeight(FontStyle style) const = 0;
    /// True when a code point is drawn as a colour picture rather than from a text face.
    virtual bool IsEmoji(char32_t codepoint) const = 0;
};

}  // namespace tf
