/*
 * Checks how a texture cache makes GL textures through picture makers registered by name prefix. A
 * maker that succeeds paints a flat picture in its own red value and counts its calls, so one
 * pixel read back tells which maker ran and the counter tells how often. The steps share one
 * cache, so later ones run with the makers set earlier.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gl/WorldGlContext.h"
#include "engine/log/Log.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/TextureCache.h"

namespace {

// A 2x2 picture whose red channel says which maker made it.
tf::TextureCache::PictureMaker Maker(unsigned char red, int* calls, bool succeed = true) {
    // The counter is held by pointer, so it must still exist whenever the cache calls the maker.
    return [red, calls, succeed](const std::string&, tf::Bitmap& out) {
        ++*calls;
        if (!succeed) return false;
        out.width = out.height = 2;
        out.rgba.assign(16, 255);
        for (int i = 0; i < 4; ++i)
            out.rgba[i * 4] = red;
        return true;
    };
}

// Reads one corner texel by attaching the texture to a temporary framebuffer. It leaves
// framebuffer 0 bound, whatever was bound before.
unsigned char RedOf(unsigned texture) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return px[0];
}

TEST(TextureCachePictureMaker, MakesItsPrefixOnceLongestPrefixFirstAndFailuresAsPlaceholder) {
    WorldGlContext gl;
    ASSERT_TRUE(gl.Open(16, 16)) << SDL_GetError();
    {
        // The inner block destroys the cache and fonts before gl.Close(), while the context is
        // still open.
        tf::FontLibrary fonts;
        tf::TextureCache cache(fonts);
        int shortCalls = 0, longCalls = 0, failCalls = 0;
        cache.SetPictureMaker("pic:", Maker(10, &shortCalls));
        cache.SetPictureMaker("pic:big:", Maker(200, &longCalls));

        const unsigned small = cache.Get("pic:one");
        EXPECT_EQ(cache.Get("pic:one"), small);
        EXPECT_EQ(shortCalls, 1) << "made once, then cached";
        EXPECT_FALSE(cache.IsPlaceholder("pic:one"));
        EXPECT_EQ(RedOf(small), 10);
        // This name starts with both prefixes, so 200 rather than 10 shows that the longer one
        // wins.
        EXPECT_EQ(RedOf(cache.Get("pic:big:two")), 200);
        EXPECT_EQ(longCalls, 1);

        // A maker that cannot make the name: the placeholder with one warning.
        cache.SetPictureMaker("bad:", Maker(0, &failCalls, false));
        tf::LogCapture log;
        cache.Get("bad:x");
        cache.Get("bad:x");
        EXPECT_TRUE(cache.IsPlaceholder("bad:x"));
        EXPECT_EQ(failCalls, 1);
        EXPECT_EQ(log.Lines().size(), 1u);

        // A maker set later makes the names that were placeholders so far.
        EXPECT_TRUE(cache.IsPlaceholder("late:y"));
        int lateCalls = 0;
        cache.SetPictureMaker("late:", Maker(77, &lateCalls));
        EXPECT_FALSE(cache.IsPlaceholder("late:y"));
        EXPECT_EQ(RedOf(cache.Get("late:y")), 77);
    }
    gl.Close();
}

}  // namespace
