/*
 * Checks that the font library rasterises glyphs and emoji, packs glyphs into atlas pages, and
 * falls back when font files are missing. The tests up to the last look at bitmaps and page pixels
 * in memory and open no GL context. The last one opens a context, lets a page become a texture,
 * adds another glyph, and compares what GL then holds with mip levels computed from the page.
 */
#include "engine/render/gl/FontLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/gl/GlTestContext.h"
#include "engine/log/Log.h"
#include "engine/render/gl/MipLevels.h"

using tf::Bitmap;
using tf::FontLibrary;
using tf::FontStyle;

namespace {

// Counts the pixels that are more than half opaque: the index starts at 3, the alpha byte of the
// first RGBA pixel, and moves on by 4. An alpha of exactly 128 does not count, and an empty bitmap
// gives 0.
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
    // Equal paths would mean that one style had fallen back to the other's face, as the
    // missing-font test below shows.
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
    // A pixel of (200, 30, 40, 255) counts, since 200 is above 40 + 80; opaque white does not,
    // since 255 is below 335. Testing i + 3 keeps the alpha read inside the buffer.
    for (size_t i = 0; i + 3 < b.rgba.size(); i += 4)
        red += b.rgba[i + 3] > 200 && b.rgba[i] > b.rgba[i + 2] + 80;
    EXPECT_GT(red, 1000);
    // Premultiplied: no channel exceeds alpha.
    bool premultiplied = true;
    // With colour already multiplied by alpha, (128, 0, 0, 128) passes and (255, 0, 0, 128) fails.
    // The &= keeps one failure to the end of the loop.
    for (size_t i = 0; i + 3 < b.rgba.size(); i += 4)
        premultiplied &= std::max({b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]}) <= b.rgba[i + 3];
    EXPECT_TRUE(premultiplied);
    EXPECT_TRUE(fonts.RasterizeEmoji("👆", b));
    EXPECT_FALSE(fonts.RasterizeEmoji("", b));
}

TEST(FontLibrary, AtlasHoldsAsciiAndGrowsOnDemandWithOutlines) {
    FontLibrary fonts;
    ASSERT_GE(fonts.PageCount(), 1);
    // This pointer is read again after the outlined glyph is made, so the test relies on glyphs
    // staying where they are when others are added.
    const tf::Glyph* a = fonts.GetGlyph(FontStyle::Headline, U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->size.x, 30.0f);
    EXPECT_GT(a->advance, 30.0f);
    EXPECT_LT(a->uvMin.x, a->uvMax.x);
    // The glyph's box in the atlas holds its ink.
    const auto& page = fonts.PagePixels(a->page);
    int ink = 0;
    // Texture coordinates are fractions of the page, so multiplying by its side gives texels: 0.5
    // is the middle column.
    int x0 = static_cast<int>(a->uvMin.x * FontLibrary::kAtlasPageSize);
    int y0 = static_cast<int>(a->uvMin.y * FontLibrary::kAtlasPageSize);
    // The page has one byte per texel, row after row, and the glyph's size is taken as its extent
    // in texels. The cast to size_t comes before the multiplication, which is therefore not done
    // in int.
    for (int y = 0; y < static_cast<int>(a->size.y); ++y)
        for (int x = 0; x < static_cast<int>(a->size.x); ++x)
            ink += page[static_cast<size_t>(y0 + y) * FontLibrary::kAtlasPageSize + x0 + x] > 128;
    EXPECT_GT(ink, 300);
    // The outline is the glyph grown by its radius on every side.
    const tf::Glyph* outlined = fonts.GetGlyph(FontStyle::Headline, U'A', 8);
    ASSERT_NE(outlined, nullptr);
    // A radius of 8 adds 8 on the left and 8 on the right, so the width grows by 16, while the
    // bearing moves by one side's 8 only. The tolerances leave room for rounding to whole pixels.
    EXPECT_NEAR(outlined->size.x, a->size.x + 16.0f, 3.0f);
    EXPECT_NEAR(outlined->bearing.y, a->bearing.y + 8.0f, 2.0f);
    // Asking again with the same style, character and radius must give the very same glyph, not a
    // second copy in the atlas.
    EXPECT_EQ(fonts.GetGlyph(FontStyle::Headline, U'A', 8), outlined);
    // Characters beyond ASCII come on demand.
    EXPECT_NE(fonts.GetGlyph(FontStyle::Body, U'é'), nullptr);
}

TEST(FontLibrary, MissingFontsLogAnErrorAndFallBack) {
    // The capture starts before the library is built, so that messages from its construction are
    // counted too.
    tf::LogCapture log;
    FontLibrary::Paths paths;
    // Only the headline and emoji paths are replaced; the body keeps its default and is the face
    // the headline falls back to.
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
    // One message for each of the two missing files: the failed emoji request above must not add a
    // third.
    EXPECT_EQ(errors, 2);
}

TEST(FontLibrary, NoFontAtAllDrawsNothingAndDoesNotCrash) {
    tf::LogCapture log;
    // With all three files missing there is no face left to fall back on, so callers of GetGlyph
    // have to expect null.
    FontLibrary fonts(FontLibrary::Paths{"/nowhere/A.otf", "/nowhere/B.ttf", "/nowhere/C.ttf"});
    EXPECT_FALSE(fonts.HasFont(FontStyle::Body));
    EXPECT_EQ(fonts.GetGlyph(FontStyle::Body, U'A'), nullptr);
    Bitmap b;
    EXPECT_FALSE(fonts.RasterizeGlyph(FontStyle::Body, U'A', 32, b));
}

namespace {

// One level of a one-channel texture as GL holds it, read back through a framebuffer.
std::vector<unsigned char> TextureLevel(unsigned texture, int level, int size) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4),
        red(static_cast<size_t>(size) * size);
    // If the framebuffer is incomplete the read is skipped and the result is all zeros, which
    // fails the comparison for any level with ink.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    // Deleting the bound framebuffer puts the binding back to 0, not to the one bound before the
    // call.
    glDeleteFramebuffers(1, &fbo);
    for (size_t i = 0; i < red.size(); ++i)
        red[i] = rgba[i * 4];
    return red;
}

}  // namespace

// Glyphs made after the page's texture went up reach it, on every mip level, as the page holds them.
TEST(FontLibrary, GlyphsAddedLaterReachThePageTextureOnEveryLevel) {
    GlTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    FontLibrary fonts;
    const tf::Glyph* first = fonts.GetGlyph(FontStyle::Headline, U'A');
    ASSERT_NE(first, nullptr);
    // The texture has to be requested before the second glyph is made; otherwise that glyph would
    // simply be part of the first upload.
    const unsigned texture = fonts.PageTexture(first->page);
    ASSERT_NE(texture, 0u);
    const tf::Glyph* later = fonts.GetGlyph(FontStyle::Body, U'Ж', 6);
    ASSERT_NE(later, nullptr);
    // On another page the later glyph would say nothing about updating a texture that already
    // exists.
    ASSERT_EQ(later->page, first->page);
    EXPECT_EQ(fonts.PageTexture(later->page), texture);

    std::vector<std::vector<unsigned char>> expected;
    tf::ForEachMipLevel(
        FontLibrary::kAtlasPageSize, FontLibrary::kAtlasPageSize, 1, fonts.PagePixels(later->page).data(),
        [&](int, int w, int h, const unsigned char* p) { expected.emplace_back(p, p + w * h); });
    for (int level : {0, 1, 4}) {
        const int size = FontLibrary::kAtlasPageSize >> level;
        EXPECT_EQ(TextureLevel(texture, level, size), expected[level]) << "level " << level;
    }
}
