/*
 * Tests how a label's string becomes positioned glyphs, with made-up font metrics so that the
 * expected numbers can be added up by hand. Parse turns the string into coloured pieces,
 * BreakLines groups them into index ranges with widths, and Lay gives the finished layout: pens,
 * an anchor on the first baseline and a scale. The early tests call the first two steps directly,
 * the later ones go through Lay. Pens and widths are unscaled, and pens count from the anchor.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace {

using tf::FontStyle;
using tf::TextAnchor;
using tf::TextLayout;

// Round numbers instead of a font: glyphs 10 wide, a space 5, 'W' 20; capitals reach 70 over the
// baseline, 'l' 80; "AV" kerns by -2; lines 120 apart; pictures from U+1F300 up. U+2603 is missing.
class FakeMetrics : public tf::GlyphMetrics {
  public:
    bool hasFont = true;
    // Equal to the default font size in MakeText, so at a scale of 1 the glyph sizes carry over to
    // the layout unchanged.
    float PixelSize() const override { return 100.0f; }
    bool HasFont(FontStyle) const override { return hasFont; }
    bool Measure(FontStyle, char32_t cp, tf::GlyphBox& out) override {
        // Fails and leaves out untouched, which brings the layout's fallback for characters the
        // font lacks into play.
        if (cp == 0x2603) return false;
        out.advance = cp == U' ' ? 5.0f : cp == U'W' ? 20.0f : 10.0f;
        out.bearing = {1.0f, cp == U'l' ? 80.0f : 70.0f};
        // As tall as it rises over the baseline: no fake glyph hangs below.
        out.size = {8.0f, out.bearing.y};
        return true;
    }
    // Order matters: A followed by V moves closer, V followed by A does not.
    float Kerning(FontStyle, char32_t left, char32_t right) const override {
        return left == U'A' && right == U'V' ? -2.0f : 0.0f;
    }
    float Ascender(FontStyle) const override { return 80.0f; }
    float LineHeight(FontStyle) const override { return 120.0f; }
    // The heart U+2764 lies below this range and counts as a letter, while the skin tone U+1F3FD
    // lies within it.
    bool IsEmoji(char32_t cp) const override { return cp >= 0x1F300; }
};

// Joins the pieces back into one string, so that a test can compare what is shown in one go.
std::u32string Codepoints(const std::vector<tf::TextPiece>& pieces) {
    std::u32string s;
    for (const tf::TextPiece& p : pieces)
        s += p.cp;
    return s;
}

// A label's settings (a Text is a component: it is not copied).
std::unique_ptr<tf::Text> MakeText(const std::string& text, float fontSize = 100.0f,
                                   TextAnchor alignment = TextAnchor::UpperLeft) {
    // The label stands outside any scene. Several callers pass the temporary straight to Lay; it
    // is destroyed at the end of that statement, so the layout they read afterwards must hold its
    // own data.
    auto t = std::make_unique<tf::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = alignment;
    return t;
}

const glm::vec4 kWhite(1.0f), kRed(1.0f, 0.0f, 0.0f, 1.0f);

TEST(TextLayout, RichTextTagsColourThePiecesAndShowNothingThemselves) {
    struct Case {
        const char* text;
        bool rich;
        std::u32string shown;
        std::vector<glm::vec4> colors;
    };
    // The word red stands for a colour of its own, (255, 59, 59), not for #FF0000. An eight-digit
    // code carries alpha last: hexadecimal 80 is 128 / 255, about 0.5.
    const glm::vec4 named(1.0f, 0x3B / 255.0f, 0x3B / 255.0f, 1.0f), translucentGreen(0, 1, 0, 0x80 / 255.0f);
    // Colours nest: a closing tag returns to the colour around it. An unknown colour keeps the
    // current one, and a closing tag with nothing open is dropped, as are bold tags. An opening
    // bracket without its partner is plain text, and so is a whole tag when rich text is off.
    const Case cases[] = {
        {"a<color=#FF0000>b</color>c", true, U"abc", {kWhite, kRed, kWhite}},
        {"<color=red>x", true, U"x", {named}},
        {"<color=\"#00FF0080\">y", true, U"y", {translucentGreen}},
        {"<color=#FF0000>a<color=#00FF0080>b</color>c</color>d",
         true,
         U"abcd",
         {kRed, translucentGreen, kRed, kWhite}},
        {"<color=#FF0000>a<color=nope>b", true, U"ab", {kRed, kRed}},
        {"</color>a", true, U"a", {kWhite}},
        {"<b>z</b>", true, U"z", {kWhite}},
        {"a<b", true, U"a<b", {kWhite, kWhite, kWhite}},
        {"<b>", false, U"<b>", {kWhite, kWhite, kWhite}},
    };
    FakeMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<tf::TextPiece> pieces = TextLayout::Parse(c.text, c.rich, metrics);
        EXPECT_EQ(Codepoints(pieces), c.shown);
        // Fatal on a mismatch, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(pieces.size(), c.colors.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i].color, c.colors[i]) << "piece " << i;
    }
}

// Six code points go in and four pieces come out. The final b is a string literal of its own
// because a hex escape takes in as many hex digits as follow, and b is one.
TEST(TextLayout, EmojiAreMarkedWithTheirBytesAndTheirModifiersDropped) {
    FakeMetrics metrics;
    // A thumbs-up with a skin tone and a heart with its variation selector, between letters.
    const std::vector<tf::TextPiece> pieces = TextLayout::Parse(
        "a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xE2\x9D\xA4\xEF\xB8\x8F"
        "b",
        true, metrics);
    ASSERT_EQ(Codepoints(pieces), std::u32string(U"a\U0001F44D\u2764b"));
    EXPECT_FALSE(pieces[0].emoji);
    EXPECT_TRUE(pieces[1].emoji);
    // The bytes are those of the base character alone; the four of the skin tone after it are
    // gone.
    EXPECT_EQ(pieces[1].utf8, "\xF0\x9F\x91\x8D");
    EXPECT_FALSE(pieces[2].emoji) << "below the fake's picture range";
    EXPECT_EQ(pieces[2].utf8, "\xE2\x9D\xA4");
}

TEST(TextLayout, LinesBreakAtNewlinesAndAtTheLastSpaceThatFits) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::u32string> lines;
        std::vector<float> widths;
    };
    // Letters are 10 wide and spaces 5. "aa bb" is 45 and fits in 50, while " cc" would make it
    // 70, so the line breaks at the second space. At a limit of 20 the words fit exactly: the
    // limit itself is still allowed.
    const Case cases[] = {
        {"aa bb cc", 50.0f, {U"aa bb", U"cc"}, {45.0f, 20.0f}},
        {"aa bb cc", 80.0f, {U"aa bb cc"}, {70.0f}},
        {"aa bb cc", 20.0f, {U"aa", U"bb", U"cc"}, {20.0f, 20.0f, 20.0f}},
        {"aa\nbb", 1000.0f, {U"aa", U"bb"}, {20.0f, 20.0f}},
        {"aa   ", 1000.0f, {U"aa   "}, {20.0f}},    // trailing spaces take no room
        {"aaaaaaa", 30.0f, {U"aaaaaaa"}, {70.0f}},  // one word wider than the line stays whole
        {"AV W", 1000.0f, {U"AV W"}, {10.0f - 2.0f + 10.0f + 5.0f + 20.0f}},  // kerned
    };
    FakeMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<tf::TextPiece> pieces = TextLayout::Parse(c.text, true, metrics);
        const std::vector<tf::TextLine> lines =
            TextLayout::BreakLines(pieces, FontStyle::Body, c.maxWidth, 0, metrics);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            std::u32string shown;
            // A line is a half-open range of piece indices. The space or newline it broke at
            // belongs to neither neighbour.
            for (size_t k = lines[i].begin; k < lines[i].end; ++k)
                shown += pieces[k].cp;
            EXPECT_EQ(shown, c.lines[i]) << "line " << i;
            EXPECT_FLOAT_EQ(lines[i].width, c.widths[i]) << "line " << i;
        }
    }
}

TEST(TextLayout, PensAdvanceByGlyphKerningEmojiAndMissingCharacters) {
    FakeMetrics metrics;
    // The picture's advance is 105 * 136 / 128 = 111.5625, which EmojiWidth returns below, plus 4.
    const float emoji = 100.0f * 1.05f * 136.0f / 128.0f + 4.0f;
    const std::unique_ptr<tf::Text> label = MakeText("AVa\U0001F600b\u2603c");
    tf::Text& text = *label;
    const auto t = TextLayout::Lay(text, {1000.0f, 1000.0f}, 1.0f, metrics);
    ASSERT_TRUE(t);
    // V starts at 10 - 2 = 8 because of the kerning. The missing character takes 50, from 38 to
    // 88, although Measure gave no advance for it.
    const float expected[] = {0.0f, 8.0f, 18.0f, 28.0f, 28.0f + emoji, 38.0f + emoji, 88.0f + emoji};
    ASSERT_EQ(t->pieces.size(), std::size(expected));
    for (size_t i = 0; i < t->pieces.size(); ++i)
        EXPECT_FLOAT_EQ(t->pieces[i].pen.x, expected[i]) << "piece " << i;
    // The last pen plus the 10 of the letter c.
    EXPECT_FLOAT_EQ(t->lines[0].width, 98.0f + emoji);
    EXPECT_FLOAT_EQ(t->EmojiWidth(), 105.0f * 136.0f / 128.0f);

    // An outline of 5 (a twentieth of the size) moves every pen in by 5 and widens the line by 10.
    text.outlineWidth = 5.0f;
    const auto outlined = TextLayout::Lay(text, {1000.0f, 1000.0f}, 1.0f, metrics);
    ASSERT_TRUE(outlined);
    EXPECT_EQ(outlined->outline, 5);
    EXPECT_FLOAT_EQ(outlined->pieces[0].pen.x, 5.0f);
    EXPECT_FLOAT_EQ(outlined->lines[0].width, 108.0f + emoji);
}

TEST(TextLayout, AlignmentPlacesTheBlockInItsRectangle) {
    // "aa bb cc" wraps to "aa bb" (45) and "cc" (20) in a 50 wide rectangle; the block is one line
    // gap, the capitals (70) and the room below (half of line height less ascender: 20) high.
    const glm::vec2 half(25.0f, 200.0f);
    const float block = 120.0f + 70.0f + 20.0f;
    struct Case {
        TextAnchor alignment;
        // The pens count from anchorX, the edge or middle that the lines align to: a centred line
        // of 45 starts at -22.5, a right-aligned one at -45. The baseline is the first line's.
        float anchorX, firstPen, secondPen, baseline;
    };
    // The block is 210 high, so the baselines come to 130 for the upper rows, 25 for the middle
    // and -60 for the lower. At 25 the capitals of both lines reach from -95 to 95, evenly about
    // the centre.
    const Case cases[] = {
        {TextAnchor::UpperLeft, -25.0f, 0.0f, 0.0f, 200.0f - 70.0f},
        {TextAnchor::UpperCenter, 0.0f, -22.5f, -10.0f, 200.0f - 70.0f},
        {TextAnchor::UpperRight, 25.0f, -45.0f, -20.0f, 200.0f - 70.0f},
        // Centred blocks sit on the middle of their capitals: half the room below lower.
        {TextAnchor::MiddleLeft, -25.0f, 0.0f, 0.0f, block * 0.5f - 70.0f - 10.0f},
        {TextAnchor::MiddleRight, 25.0f, -45.0f, -20.0f, block * 0.5f - 70.0f - 10.0f},
        {TextAnchor::LowerCenter, 0.0f, -22.5f, -10.0f, -200.0f + block - 70.0f},
    };
    FakeMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const auto t = TextLayout::Lay(*MakeText("aa bb cc", 100.0f, c.alignment), half, 1.0f, metrics);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->lines.size(), 2u);
        // 45 by 210 fits in 50 by 400, so the requested scale is kept.
        EXPECT_FLOAT_EQ(t->scale, 1.0f);
        EXPECT_FLOAT_EQ(t->anchor.x, c.anchorX);
        EXPECT_FLOAT_EQ(t->anchor.y, c.baseline);
        EXPECT_FLOAT_EQ(t->pieces[t->lines[0].begin].pen.x, c.firstPen);
        EXPECT_FLOAT_EQ(t->pieces[t->lines[1].begin].pen.x, c.secondPen);
        EXPECT_FLOAT_EQ(t->pieces[t->lines[1].begin].pen.y, -120.0f);
    }
}

TEST(TextLayout, TallLettersAndEmojiRaiseTheFirstBaseline) {
    FakeMetrics metrics;
    const glm::vec2 half(1000.0f, 1000.0f);
    // The cap is how far the tallest piece of the line rises over the baseline. The picture counts
    // with 93, more than the 70 of the letter beside it.
    const struct {
        const char* text;
        float cap;
    } cases[] = {{"aa", 70.0f}, {"al", 80.0f}, {"a\U0001F600", 105.0f - 12.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = TextLayout::Lay(*MakeText(c.text), half, 1.0f, metrics);
        ASSERT_TRUE(t);
        // The top of that piece touches the upper edge at 1000, which gives baselines of 930, 920
        // and 907.
        EXPECT_FLOAT_EQ(t->anchor.y, 1000.0f - c.cap);
    }
}

TEST(TextLayout, WhatDoesNotFitShrinksUntilItDoes) {
    struct Case {
        const char* text;
        glm::vec2 half;
        size_t lines;
    };
    // The first case needs a scale of at most 50 / 70, about 0.71. So does the second, where "aa
    // bb cc" (70) must fit for two lines; they are then 150 high out of 200. The third is 3 * 120
    // + 90 = 450 high and needs 200 / 450, about 0.44.
    const Case cases[] = {
        {"aaaaaaa", {25.0f, 500.0f}, 1},          // too wide, no space to break at
        {"aa bb cc dd ee", {25.0f, 100.0f}, 2},   // five lines are too tall: it shrinks and wraps to two
        {"aa\nbb\ncc\ndd", {500.0f, 100.0f}, 4},  // too tall
    };
    FakeMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t =
            TextLayout::Lay(*MakeText(c.text, 100.0f, TextAnchor::UpperLeft), c.half, 2.0f, metrics);
        ASSERT_TRUE(t);
        EXPECT_LT(t->scale, 2.0f);
        EXPECT_EQ(t->lines.size(), c.lines);
        float widest = 0.0f;
        for (const tf::TextLine& l : t->lines)
            widest = std::max(widest, l.width);
        const float height = (t->lines.size() - 1) * 120.0f + 70.0f + 20.0f;
        // Widths and height are unscaled, so they are multiplied by the scale before being held
        // against the full rectangle, twice its half extents.
        EXPECT_LE(widest * t->scale, 2.0f * c.half.x + 1e-3f);
        EXPECT_LE(height * t->scale, 2.0f * c.half.y + 1e-3f);
        // It shrinks no more than it must, give or take the last step.
        EXPECT_GT(std::max(widest * t->scale / (2.0f * c.half.x), height * t->scale / (2.0f * c.half.y)),
                  0.9f);
    }
}

TEST(TextLayout, NothingToShowGivesNoLayout) {
    FakeMetrics metrics;
    // Five ways to have nothing to draw: empty text, tags alone, a font size of zero, a scale of
    // zero and an absent font. The result is then empty, and callers have to test it before
    // reading it.
    EXPECT_FALSE(TextLayout::Lay(*MakeText(""), {100, 100}, 1.0f, metrics));
    EXPECT_FALSE(TextLayout::Lay(*MakeText("<color=red></color>"), {100, 100}, 1.0f, metrics));
    EXPECT_FALSE(TextLayout::Lay(*MakeText("a", 0.0f), {100, 100}, 1.0f, metrics));
    EXPECT_FALSE(TextLayout::Lay(*MakeText("a"), {100, 100}, 0.0f, metrics));
    metrics.hasFont = false;
    EXPECT_FALSE(TextLayout::Lay(*MakeText("a"), {100, 100}, 1.0f, metrics));
    // The headline face is asked for by name; any other name is the body face.
    metrics.hasFont = true;
    const std::unique_ptr<tf::Text> headline = MakeText("a");
    headline->font = "headline";
    // The result is dereferenced without a test, so hasFont must be true again by now.
    EXPECT_EQ(TextLayout::Lay(*headline, {100, 100}, 1.0f, metrics)->style, FontStyle::Headline);
    EXPECT_EQ(TextLayout::Lay(*MakeText("a"), {100, 100}, 1.0f, metrics)->style, FontStyle::Body);
}

}  // namespace
