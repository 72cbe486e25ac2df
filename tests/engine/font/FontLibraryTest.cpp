/*
 * Runs the font library on real font files: single glyphs and emoji as bitmaps, the glyph atlas,
 * the fallbacks for missing files, and text layout on top of its measures. No GL context is
 * opened, so pixels are checked in memory. Apart from the tests that pass bad paths, the default
 * paths must lead to usable headline, body and emoji faces.
 */
#include "engine/render/font/FontLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using tf::Bitmap;
using tf::FontLibrary;
using tf::FontStyle;

namespace {

// Starts at byte 3 and steps by 4, so it looks at the alpha of each RGBA pixel. Faint edge pixels,
// at 128 or below, are not counted.
int CoveredPixels(const Bitmap& b) {
    int n = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4)
        n += b.rgba[i] > 128;
    return n;
}

}  // namespace

TEST(FontLibrary, OpensTheThreeFacesAndRasterisesGlyphs) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.HasFont(FontStyle::Headline));
    ASSERT_TRUE(fonts.HasFont(FontStyle::Body));
    ASSERT_TRUE(fonts.HasEmoji());
    // Different paths show that the headline face is its own file and not the body face standing
    // in for it.
    EXPECT_NE(fonts.FontPath(FontStyle::Headline), fonts.FontPath(FontStyle::Body));
    for (FontStyle style : {FontStyle::Headline, FontStyle::Body}) {
        Bitmap b;
        ASSERT_TRUE(fonts.RasterizeGlyph(style, U'A', 64, b));
        EXPECT_GT(b.width, 20);
        EXPECT_GT(b.height, 30);
        EXPECT_GT(CoveredPixels(b), 200);
    }
}

TEST(FontLibrary, EmojiComeInColourFromTheEmojiFace) {
    FontLibrary fonts;
    Bitmap b;
    ASSERT_TRUE(fonts.RasterizeEmoji("🍎", b));
    EXPECT_GT(b.width, 100);
    EXPECT_GT(b.height, 100);
    EXPECT_GT(CoveredPixels(b), 2000);
    // An apple is red: many opaque pixels have far more red than blue.
    int red = 0;
    for (size_t i = 0; i + 3 < b.rgba.size(); i += 4)
        red += b.rgba[i + 3] > 200 && b.rgba[i] > b.rgba[i + 2] + 80;
    EXPECT_GT(red, 1000);
    // Premultiplied: no channel exceeds alpha.
    bool premultiplied = true;
    for (size_t i = 0; i + 3 < b.rgba.size(); i += 4)
        premultiplied &= std::max({b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]}) <= b.rgba[i + 3];
    EXPECT_TRUE(premultiplied);
    EXPECT_TRUE(fonts.RasterizeEmoji("👆", b));
    EXPECT_FALSE(fonts.RasterizeEmoji("", b));
}

TEST(FontLibrary, AtlasHoldsAsciiAndGrowsOnDemandWithOutlines) {
    FontLibrary fonts;
    // No glyph has been asked for yet, so this page was made by the constructor.
    ASSERT_GE(fonts.PageCount(), 1);
    // The pointer is used again after the outlined glyph has been added, so the test relies on
    // glyphs staying in place when the atlas grows.
    const tf::Glyph* a = fonts.GetGlyph(FontStyle::Headline, U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->size.x, 30.0f);
    EXPECT_GT(a->advance, 30.0f);
    EXPECT_LT(a->uvMin.x, a->uvMax.x);
    // The glyph's box in the atlas holds its ink.
    const auto& page = fonts.PagePixels(a->page);
    int ink = 0;
    // UVs are fractions of the page, so multiplying by the page size gives the box's first pixel:
    // 0.25 on a 1024-pixel page would be 256. The page holds one byte per pixel, so the index
    // below has no factor of 4.
    int x0 = static_cast<int>(a->uvMin.x * FontLibrary::kAtlasPageSize);
    int y0 = static_cast<int>(a->uvMin.y * FontLibrary::kAtlasPageSize);
    for (int y = 0; y < static_cast<int>(a->size.y); ++y)
        for (int x = 0; x < static_cast<int>(a->size.x); ++x)
            ink += page[static_cast<size_t>(y0 + y) * FontLibrary::kAtlasPageSize + x0 + x] > 128;
    EXPECT_GT(ink, 300);
    // The outline is the glyph grown by its radius on every side.
    const tf::Glyph* outlined = fonts.GetGlyph(FontStyle::Headline, U'A', 8);
    ASSERT_NE(outlined, nullptr);
    // A radius of 8 adds 8 on the left and 8 on the right, so the width grows by 16, while the
    // bearing moves by 8 on one side only.
    EXPECT_NEAR(outlined->size.x, a->size.x + 16.0f, 3.0f);
    EXPECT_NEAR(outlined->bearing.y, a->bearing.y + 8.0f, 2.0f);
    // The same style, character and radius must return the very same entry, not a second copy in
    // the atlas.
    EXPECT_EQ(fonts.GetGlyph(FontStyle::Headline, U'A', 8), outlined);
    // Characters beyond ASCII come on demand.
    EXPECT_NE(fonts.GetGlyph(FontStyle::Body, U'é'), nullptr);
}

TEST(FontLibrary, MissingFontsLogAnErrorAndFallBack) {
    tf::LogCapture log;
    FontLibrary::Paths paths;
    // The body path keeps its default, which gives the headline style a face to fall back to.
    // Emoji have no such substitute, so rasterising one fails.
    paths.headline = "/nowhere/NoSuchHeadline.otf";
    paths.emoji = "/nowhere/NoSuchEmoji.ttf";
    FontLibrary fonts(paths);
    EXPECT_TRUE(fonts.HasFont(FontStyle::Headline));
    EXPECT_EQ(fonts.FontPath(FontStyle::Headline), fonts.FontPath(FontStyle::Body));
    EXPECT_FALSE(fonts.HasEmoji());
    Bitmap b;
    EXPECT_FALSE(fonts.RasterizeEmoji("🍎", b));
    EXPECT_TRUE(fonts.RasterizeGlyph(FontStyle::Headline, U'A', 32, b));
    int errors = 0;
    for (const auto& line : log.Lines())
        errors += line.find("font not found") != std::string::npos;
    // One line for the headline and one for the emoji face.
    EXPECT_EQ(errors, 2);
}

TEST(FontLibrary, NoFontAtAllDrawsNothingAndDoesNotCrash) {
    tf::LogCapture log;
    FontLibrary fonts(FontLibrary::Paths{"/nowhere/A.otf", "/nowhere/B.ttf", "/nowhere/C.ttf"});
    EXPECT_FALSE(fonts.HasFont(FontStyle::Body));
    EXPECT_EQ(fonts.GetGlyph(FontStyle::Body, U'A'), nullptr);
    Bitmap b;
    EXPECT_FALSE(fonts.RasterizeGlyph(FontStyle::Body, U'A', 32, b));
}

// Text is measured from the real fonts without a GL context, as the headless runner would.
TEST(FontLibrary, LaysOutTextHeadlessFromTheFontsOwnMeasures) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.HasFont(FontStyle::Body));
    auto label = std::make_unique<tf::Text>();
    label->text = "TAP TO PLAY, then hold and drag to run";
    label->fontSize = 40.0f;
    // 300 pixels wide at a scale of one: too narrow for one line.
    const auto t = tf::TextLayout::Lay(*label, {150.0f, 200.0f}, 1.0f, fonts);
    ASSERT_TRUE(t);
    EXPECT_GT(t->lines.size(), 1u);
    for (const tf::TextLine& l : t->lines)
        EXPECT_LE(l.width * t->scale, 300.0f + 1e-3f);
    // Pens advance by the glyphs' own advances.
    const tf::Glyph* T = fonts.GetGlyph(FontStyle::Body, U'T');
    ASSERT_NE(T, nullptr);
    tf::GlyphBox box;
    // Measure must agree exactly with the atlas glyph, or text would be laid out with other widths
    // than it is drawn with.
    ASSERT_TRUE(fonts.Measure(FontStyle::Body, U'T', box));
    EXPECT_EQ(box.advance, T->advance);
    EXPECT_EQ(box.bearing, T->bearing);
    // The first two pieces are the T and A of "TAP". Pens are in the same units as the advances,
    // so the layout's scale does not enter here.
    EXPECT_NEAR(t->pieces[1].pen.x - t->pieces[0].pen.x,
                T->advance + fonts.Kerning(FontStyle::Body, U'T', U'A'), 1e-4f);
}
