#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/GlyphMetrics.h"

namespace tf {

class Text;

/// One visible piece of a text: a character or an inline emoji, with the colour its tags give it.
struct TextPiece {
    char32_t cp = 0;
    /// Colour from <color> tags, RGBA 0..1 (white outside any tag).
    glm::vec4 color{1.0f};
    /// Drawn as a colour picture, not from the text face.
    bool emoji = false;
    /// The piece's own UTF-8 bytes (an emoji's picture name).
    std::string utf8;
    /// Where its pen starts, the layout's units from TextLayout::anchor (y up). Set for the pieces
    /// on a line; a newline or a space a line broke at has none.
    glm::vec2 pen{0.0f};
};

/// One line of a text: the pieces [begin, end) and how wide they are, trailing spaces aside.
struct TextLine {
    std::size_t begin = 0, end = 0;
    /// Width, the layout's units, with room for the outline on both sides.
    float width = 0.0f;
};

/// A text label laid out in its rectangle, without drawing anything: rich-text tags read, lines
/// broken at spaces to the rectangle's width, shrunk until the lines fit, aligned, and every
/// piece's pen placed. The units are the glyph metrics' pixels; `scale` turns them into screen
/// pixels. The renderer draws a layout; the headless runner and tests measure one.
struct TextLayout {
    FontStyle style = FontStyle::Body;
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    /// Outline radius, the layout's units (0 = none).
    int outline = 0;
    /// The side lines align to: 0 left, 1 centre, 2 right.
    int column = 0;
    /// Baseline to baseline, the layout's units.
    float lineHeight = 0.0f;
    /// Screen pixels per unit of the layout, after shrinking to fit.
    float scale = 1.0f;
    /// The first line's pen at the side the lines align to, screen pixels from the rectangle's
    /// centre (y up).
    glm::vec2 anchor{0.0f};
    /// Height of an inline emoji and how far it reaches below the baseline, the layout's units.
    float emojiHeight = 0.0f;
    float emojiDrop = 0.0f;

    /// Width of an inline emoji's picture, the layout's units.
    float EmojiWidth() const { return emojiHeight * 136.0f / 128.0f; }

    /// Lays out a label of rectangle half size `half` (screen pixels) shown at `elementScale`
    /// screen pixels per reference pixel. Nullopt when nothing would show: no text, no face for
    /// it, or no size.
    static std::optional<TextLayout> Lay(const Text& text, glm::vec2 half, float elementScale,
                                         GlyphMetrics& metrics);
    /// The pieces of `text` (UTF-8). With `rich`, <color=#RRGGBB>, <color=#RRGGBBAA> and
    /// <color=name> open a colour and </color> closes it; other tags are dropped. Variation
    /// selectors, joiners and skin tones are dropped: they shape the emoji before them.
    static std::vector<TextPiece> Parse(const std::string& text, bool rich, const GlyphMetrics& metrics);
    /// Breaks at newlines and, where a line runs wider than `maxWidth` (units), at its last space.
    /// `extra` is added to each line's width (the outline's room).
    static std::vector<TextLine> BreakLines(const std::vector<TextPiece>& pieces, FontStyle style,
                                            float maxWidth, float extra, GlyphMetrics& metrics);
    /// Pen advance of one piece, units: an emoji's picture and a gap, a glyph's advance, half the
    /// pixel size for a character the font lacks.
    static float Advance(const TextPiece& piece, FontStyle style, GlyphMetrics& metrics);
};

}  // namespace tf
