/*
 * Checks that a glyph page already turned into a texture still receives glyphs made afterwards.
 * The font library holds the page's pixels in memory and the texture cache supplies the GL texture
 * for it. The test reads that texture back and compares it with mip levels computed from the page.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gl/GlTestContext.h"
#include "engine/render/MipLevels.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/TextureCache.h"

using tf::FontLibrary;
using tf::FontStyle;

namespace {

// One level of a one-channel texture as GL holds it, read back through a framebuffer.
std::vector<unsigned char> TextureLevel(unsigned texture, int level, int size) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4),
        red(static_cast<size_t>(size) * size);
    // An incomplete framebuffer leaves the buffer at zero, so the failure shows up in the caller's
    // comparison.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glDeleteFramebuffers(1, &fbo);
    // A one-channel texture reads back with green and blue 0 and alpha full, so only the first
    // byte of every four carries data.
    for (size_t i = 0; i < red.size(); ++i)
        red[i] = rgba[i * 4];
    return red;
}

}  // namespace

// Glyphs made after the page's texture went up reach it, on every mip level, as the page holds them.
TEST(TextureCacheGlyphPage, GlyphsAddedLaterReachThePageTextureOnEveryLevel) {
    GlTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    FontLibrary fonts;
    const tf::Glyph* first = fonts.GetGlyph(FontStyle::Headline, U'A');
    ASSERT_NE(first, nullptr);
    // Declared after the context and the fonts, the cache is destroyed before either of them.
    tf::TextureCache textures(fonts);
    // This first request comes before the second glyph exists, so that glyph can only arrive as a
    // later change.
    const unsigned texture = textures.GlyphPage(first->page);
    ASSERT_NE(texture, 0u);
    const tf::Glyph* later = fonts.GetGlyph(FontStyle::Body, U'Ж', 6);
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(later->page, first->page);
    // The texture name must stay the same: the page is updated in place, not replaced by a new
    // texture.
    EXPECT_EQ(textures.GlyphPage(later->page), texture);

    std::vector<std::vector<unsigned char>> expected;
    tf::ForEachMipLevel(
        FontLibrary::kAtlasPageSize, FontLibrary::kAtlasPageSize, 1, fonts.PagePixels(later->page).data(),
        [&](int, int w, int h, const unsigned char* p) { expected.emplace_back(p, p + w * h); });
    // Level 0 is the page itself; levels 1 and 4, at a half and a sixteenth of its side, show that
    // the smaller levels were renewed too.
    for (int level : {0, 1, 4}) {
        const int size = FontLibrary::kAtlasPageSize >> level;
        EXPECT_EQ(TextureLevel(texture, level, size), expected[level]) << "level " << level;
    }
}
