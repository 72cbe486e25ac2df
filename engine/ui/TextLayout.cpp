/*
 * Turns a label's string into glyph pieces with pen positions that fit its rectangle. Lay drives
 * the work: Parse strips tags and decodes UTF-8 into coloured pieces, BreakLines wraps them, a
 * loop shrinks the scale until the block fits, and PlacePens sets the pens. Measuring and wrapping
 * use font units, with `scale` as screen pixels per unit, while the rectangle and the anchor are
 * in screen pixels. Advances and kerning must be summed alike in BreakLines and PlacePens, or line
 * widths would not match the drawn glyphs.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Text.h"

namespace tf {

namespace {

// Accepts six or eight digits, with or without '#'. On failure `out` is left untouched, so the
// caller can try a colour name next.
bool ParseHexColor(const std::string& hex, glm::vec4& out) {
    std::string h = hex;
    if (!h.empty() && h[0] == '#') h = h.substr(1);
    if (h.size() != 6 && h.size() != 8) return false;
    unsigned v = 0;
    for (char c : h) {
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= c - '0';
        else if (c >= 'a' && c <= 'f')
            v |= c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v |= c - 'A' + 10;
        else
            return false;
    }
    // Six digits get an opaque alpha so that both forms unpack alike: FF8000 becomes FF8000FF,
    // which gives (1, 0.502, 0, 1).
    if (h.size() == 6) v = (v << 8) | 0xFF;
    out = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
           (v & 0xFF) / 255.0f};
    return true;
}

// Names match exactly, lower case included, and give the palette's own opaque shades: "red" is (1,
// 0.231, 0.231, 1).
bool NamedColor(const std::string& name, glm::vec4& out) {
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static const Named kNames[] = {{"red", 0xFF3B3B},    {"green", 0x2EBF5A},  {"blue", 0x3D8BFD},
                                   {"yellow", 0xFFD23F}, {"orange", 0xFF9F1C}, {"white", 0xFFFFFF},
                                   {"black", 0x000000}};
    for (const auto& n : kNames)
        if (name == n.name) {
            out = {((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f, (n.rgb & 0xFF) / 255.0f,
                   1.0f};
            return true;
        }
    return false;
}

// A tag's effect on the stack of colours.
void ApplyTag(const std::string& tag, std::vector<glm::vec4>& colors) {
    glm::vec4 c;
    if (tag.rfind("color=", 0) == 0) {
        std::string value = tag.substr(6);
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        // An unreadable colour pushes the current one again, so that its closing tag removes this
        // entry and not an outer colour.
        colors.push_back(ParseHexColor(value, c) || NamedColor(value, c) ? c : colors.back());
    } else if (tag == "/color" && colors.size() > 1) {
        colors.pop_back();
    }
}

// The code point starting at byte `i`, and how many bytes it takes (a stray byte is one).
char32_t DecodeUtf8(const std::string& text, std::size_t i, int& length) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length. A sequence cut short by the end of the text
    // counts as a single byte, so the loop below stays inside the string.
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + n > text.size()) n = 1;
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, n is 3: E2 & 0F = 2, then 82
    // adds 2 and AC adds 2C, giving U+20AC.
    char32_t cp = n == 1 ? b : (b & (0xFF >> (n + 1)));
    for (int k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    length = n;
    return cp;
}

// How high the letters (and emoji) of a text reach over the baseline and below it, units.
struct Reach {
    float cap = 0.0f;
    float below = 0.0f;
};

Reach MeasureReach(const std::vector<TextPiece>& pieces, FontStyle style, float lineHeight, float emojiHeight,
                   float emojiDrop, GlyphMetrics& metrics) {
    Reach r;
    GlyphBox box;
    // The capital H sets the usual height; a font without it counts as reaching 70% of the pixel
    // size.
    r.cap = metrics.Measure(style, U'H', box) ? box.bearing.y : metrics.PixelSize() * 0.7f;
    // Tall lower-case letters reach over the capitals.
    for (const TextPiece& p : pieces)
        if (!p.emoji && metrics.Measure(style, p.cp, box)) r.cap = std::max(r.cap, box.bearing.y);
    r.below = (lineHeight - metrics.Ascender(style)) * 0.5f;
    if (std::any_of(pieces.begin(), pieces.end(), [](const TextPiece& p) { return p.emoji; })) {
        // At a pixel size of 100, Lay passes a height of 105 and a drop of 12, so an emoji reaches
        // 93 over the baseline and 12 below.
        r.cap = std::max(r.cap, emojiHeight - emojiDrop);
        r.below = std::max(r.below, emojiDrop);
    }
    return r;
}

// Every piece's pen on its line, the way the glyphs are drawn: aligned to the column, in from the
// outline, each advance followed by its kerning.
void PlacePens(TextLayout& t, GlyphMetrics& metrics) {
    for (std::size_t li = 0; li < t.lines.size(); ++li) {
        const TextLine& l = t.lines[li];
        // The line width already includes the outline on both sides, so adding one outline centres
        // the glyphs themselves: a width of 104 with an outline of 2 starts at -52 + 2 = -50 and
        // its glyphs end at 50.
        float x = (t.column == 0 ? 0.0f : t.column == 1 ? -l.width * 0.5f : -l.width) + float(t.outline);
        const float y = -float(li) * t.lineHeight;
        // The space or newline a line was broken at lies outside begin..end and gets no pen.
        for (std::size_t i = l.begin; i < l.end; ++i) {
            TextPiece& p = t.pieces[i];
            p.pen = {x, y};
            x += TextLayout::Advance(p, t.style, metrics);
            if (!p.emoji && i + 1 < l.end && !t.pieces[i + 1].emoji)
                x += metrics.Kerning(t.style, p.cp, t.pieces[i + 1].cp);
        }
    }
}

}  // namespace

std::vector<TextPiece> TextLayout::Parse(const std::string& text, bool rich, const GlyphMetrics& metrics) {
    std::vector<TextPiece> out;
    std::vector<glm::vec4> colors{glm::vec4(1.0f)};
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            // With rich text, everything up to the next '>' is dropped from the label, whether or
            // not ApplyTag knows the tag. A '<' with no '>' after it is kept as text.
            if (close != std::string::npos) {
                ApplyTag(text.substr(i + 1, close - i - 1), colors);
                i = close + 1;
                continue;
            }
        }
        int n = 1;
        const char32_t cp = DecodeUtf8(text, i, n);
        std::string bytes = text.substr(i, n);
        i += n;
        // Variation selectors, the zero-width joiner and skin tone modifiers make no piece of
        // their own. A thumbs-up with a skin tone becomes the plain thumbs-up, and a joined emoji
        // sequence becomes one piece per emoji.
        if (cp == 0xFE0F || cp == 0xFE0E || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF)) continue;
        TextPiece p;
        p.cp = cp;
        p.color = colors.back();
        p.emoji = metrics.IsEmoji(cp);
        p.utf8 = std::move(bytes);
        out.push_back(std::move(p));
    }
    return out;
}

// Kerning is left to the callers, since it depends on the next piece. At a pixel size of 128 an
// emoji advances 142.8 + 4 = 146.8 units; a glyph that cannot be measured takes half the pixel
// size.
float TextLayout::Advance(const TextPiece& p, FontStyle style, GlyphMetrics& metrics) {
    if (p.emoji) return metrics.PixelSize() * 1.05f * 136.0f / 128.0f + 4.0f;
    GlyphBox box;
    return metrics.Measure(style, p.cp, box) ? box.advance : metrics.PixelSize() * 0.5f;
}

// Greedy wrapping at spaces. A word wider than `maxWidth` is not split but overflows, and Lay then
// shrinks the text. There is at least one line in the result, and a trailing newline adds an empty
// one.
std::vector<TextLine> TextLayout::BreakLines(const std::vector<TextPiece>& pieces, FontStyle style,
                                             float maxWidth, float extra, GlyphMetrics& metrics) {
    std::vector<float> adv(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        adv[i] = Advance(pieces[i], style, metrics);
        if (i + 1 < pieces.size() && !pieces[i].emoji && !pieces[i + 1].emoji)
            adv[i] += metrics.Kerning(style, pieces[i].cp, pieces[i + 1].cp);
    }
    std::vector<TextLine> lines;
    TextLine line;
    std::size_t lastSpace = std::string::npos;
    auto widthOf = [&](std::size_t b, std::size_t e) {
        float w = 0;
        // Trailing spaces do not count, so a space at the end of a full line does not force a
        // break and aligned lines are measured by their visible part.
        while (e > b && pieces[e - 1].cp == U' ')
            --e;
        for (std::size_t k = b; k < e; ++k)
            w += adv[k];
        return w + extra;
    };
    // Ends the line at `end` and starts the next after it.
    auto breakAt = [&](std::size_t end) {
        line.end = end;
        line.width = widthOf(line.begin, line.end);
        lines.push_back(line);
        line = TextLine{end + 1, end + 1, 0};
        lastSpace = std::string::npos;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].cp == U'\n') {
            breakAt(i);
            continue;
        }
        if (pieces[i].cp == U' ') lastSpace = i;
        // With advances of 10 and a limit of 45, "aa bbb" reaches 50 at its second b and breaks at
        // the space: lines of 20 and 30. `i` need not go back, because the width is summed afresh
        // from the new line's begin. A space at the very start of a line is no break point, as it
        // would leave an empty line.
        if (widthOf(line.begin, i + 1) > maxWidth && lastSpace != std::string::npos && lastSpace > line.begin)
            breakAt(lastSpace);
    }
    line.end = pieces.size();
    line.width = widthOf(line.begin, line.end);
    lines.push_back(line);
    return lines;
}

std::optional<TextLayout> TextLayout::Lay(const Text& text, glm::vec2 half, float elementScale,
                                          GlyphMetrics& metrics) {
    if (text.text.empty()) return std::nullopt;
    TextLayout t;
    t.style = text.font == "headline" ? FontStyle::Headline : FontStyle::Body;
    if (!metrics.HasFont(t.style)) return std::nullopt;
    t.pieces = Parse(text.text, text.richText, metrics);
    if (t.pieces.empty()) return std::nullopt;
    const float units = metrics.PixelSize();
    float s = text.fontSize * elementScale / units;  // screen pixels per unit
    // Also turns away a zero font size before the outline is divided by it.
    if (s <= 0.0f) return std::nullopt;
    // The outline goes from reference pixels to whole font units, at least 1 so that a thin one
    // does not vanish: width 3 at font size 40 and 64 units gives 4.8, rounded to 5.
    t.outline = text.outlineWidth > 0.0f
                    ? std::max(1, static_cast<int>(std::lround(text.outlineWidth / text.fontSize * units)))
                    : 0;
    const float extra = 2.0f * t.outline;
    t.lineHeight = metrics.LineHeight(t.style);
    t.emojiHeight = units * 1.05f;
    t.emojiDrop = units * 0.12f;
    const Reach reach = MeasureReach(t.pieces, t.style, t.lineHeight, t.emojiHeight, t.emojiDrop, metrics);

    // Wraps to the width; what still does not fit shrinks (and wraps again), so a label never
    // spills out of its rectangle.
    float blockHeight = 0.0f;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The wrap width is in units, so it grows as `s` shrinks and the text may need fewer lines
        // on the next attempt.
        t.lines = BreakLines(t.pieces, t.style, half.x * 2.0f / s, extra, metrics);
        float widest = 0.0f;
        for (const TextLine& l : t.lines)
            widest = std::max(widest, l.width);
        blockHeight =
            (t.lines.size() - 1) * t.lineHeight + reach.cap + reach.below + extra + t.outline * 0.8f;
        float fit = std::min(half.x * 2.0f / std::max(1.0f, widest * s),
                             half.y * 2.0f / std::max(1.0f, blockHeight * s));
        if (fit >= 1.0f) break;
        // Shrinks by at most 8% at a time, because wrapping again may make the text fit well
        // before the full `fit` is applied. The last attempt applies `fit` whole and does not wrap
        // again, so the lines and block height just measured stay valid for the final scale.
        s *= attempt < 15 ? std::max(fit, 0.92f) : fit;
    }
    t.scale = s;

    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1. Reordering the enum would break this.
    t.column = static_cast<int>(text.alignment) % 3;
    const int row = static_cast<int>(text.alignment) / 3;
    const float blockPx = blockHeight * s;
    const float capTop = (reach.cap + t.outline) * s;
    float firstBaseline;  // screen pixels from the centre
    if (row == 0)
        firstBaseline = half.y - capTop;
    else if (row == 1)
        firstBaseline = blockPx * 0.5f - capTop;
    else
        firstBaseline = -half.y + blockPx - capTop;
    // Centred text sits on the middle of its capitals where the rectangle leaves room.
    if (row == 1) firstBaseline -= std::min(reach.below * 0.5f * s, std::max(0.0f, half.y - blockPx * 0.5f));
    // The anchor is in screen pixels from the rectangle's centre, while the pens are in font units
    // from this anchor. PlacePens needs the final lines, so it runs after the fitting loop.
    t.anchor = {t.column == 0 ? -half.x : t.column == 1 ? 0.0f : half.x, firstBaseline};
    PlacePens(t, metrics);
    return t;
}

}  // namespace tf
