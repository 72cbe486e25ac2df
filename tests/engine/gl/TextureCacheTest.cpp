/*
 * Checks a texture cache in a test GL context: one texture per name, a non-zero placeholder for
 * unknown names, and an emoji array with numbered layers. Those tests each build their own
 * context, fonts and cache, so no cached texture carries over. The last test needs no GL, as it
 * only compares a static calculation of unread mipmap levels with a table.
 */
#include "engine/render/gl/TextureCache.h"

#include <gtest/gtest.h>

#include "engine/gl/GlTestContext.h"
#include "engine/log/Log.h"
#include "engine/render/font/FontLibrary.h"

TEST(TextureCache, SameNameGivesTheSameTextureAndUnknownNamesAPlaceholderWithOneWarning) {
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    tf::FontLibrary fonts;
    tf::TextureCache cache(fonts);
    tf::LogCapture log;

    auto apple = tf::MakeTexture("emoji:🍎");
    unsigned a = cache.Get(*apple);
    EXPECT_NE(a, 0u);
    // Asked for through a new MakeTexture call: an equal name is enough to get the same texture.
    EXPECT_EQ(cache.Get(*tf::MakeTexture("emoji:🍎")), a);
    EXPECT_NE(cache.Get("emoji:🐶"), a);
    EXPECT_FALSE(cache.IsPlaceholder("emoji:🍎"));
    for (const char* shape :
         {"ui:ring", "ui:knob", "ui:button", "ui:card", "ui:pill", "ui:field", "ui:banner"}) {
        EXPECT_NE(cache.Get(shape), 0u) << shape;
        EXPECT_FALSE(cache.IsPlaceholder(shape)) << shape;
    }
    // This has to come before the unknown names below, whose warnings go to the same log.
    EXPECT_TRUE(log.Lines().empty());

    unsigned missing = cache.Get("nothing/here");
    EXPECT_NE(missing, 0u);
    EXPECT_EQ(cache.Get("nothing/here"), missing);
    EXPECT_TRUE(cache.IsPlaceholder("nothing/here"));
    // Drawn small, then larger than its kept levels allow: made again, with no second warning.
    cache.Get("nothing/there", {2, 2});
    cache.Get("nothing/there", {64, 64});
    // Two unknown names give one warning each: neither the repeated Get nor the remake at 64
    // pixels adds another.
    int warnings = 0;
    for (const std::string& line : log.Lines())
        warnings += line.find("no picture named") != std::string::npos;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(log.ContainsPart("nothing/here"));
    EXPECT_TRUE(log.ContainsPart("\"nothing/there\" is shown larger"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureCache, EmojiArrayHasOneLayerPerPicture) {
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    tf::FontLibrary fonts;
    tf::TextureCache cache(fonts);
    std::vector<tf::TextureRef> pictures{tf::MakeTexture("emoji:🍎"), tf::MakeTexture("emoji:⭐"),
                                         tf::MakeTexture("emoji:🚀")};
    unsigned array = cache.EmojiArray(pictures);
    EXPECT_NE(array, 0u);
    // Layer numbers follow the order of the vector, and a picture that is not in the array gives
    // -1.
    EXPECT_EQ(cache.EmojiLayer(*pictures[0]), 0);
    EXPECT_EQ(cache.EmojiLayer(*pictures[2]), 2);
    EXPECT_EQ(cache.EmojiLayer(*tf::MakeTexture("emoji:⭐")), 1);
    EXPECT_EQ(cache.EmojiLayer(*tf::MakeTexture("emoji:🐶")), -1);
    EXPECT_EQ(cache.EmojiArray(pictures), array);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The levels a draw never reads: those above the one with at most twice a pixel's texels, half a
// level fewer for a turned draw; never the last level, none for a picture not drawn yet.
TEST(TextureCache, UnreadLevelsAreThoseAboveTheOneADrawReads) {
    struct Case {
        glm::ivec2 size;
        glm::vec2 shown;
        bool turned;
        int unread;
    };
    // The counts fit the base-2 logarithm of texels per pixel, rounded down. 256 texels over 105
    // pixels is 2.44, whose logarithm 1.29 gives 1; turned, 0.79 gives 0. With unequal ratios the
    // larger decides: 256x64 shown at 100x60 has 2.56 and 1.07, giving 1. A 2x2 picture has two
    // levels, so its count stops at 1 however small it is shown.
    const Case cases[] = {
        {{256, 256}, {105, 105}, false, 1}, {{256, 256}, {128, 128}, false, 1},
        {{256, 256}, {129, 129}, false, 0}, {{256, 256}, {300, 300}, false, 0},
        {{256, 256}, {105, 105}, true, 0},  {{256, 256}, {60, 60}, true, 1},
        {{256, 64}, {100, 25}, false, 1},   {{256, 64}, {100, 60}, false, 1},
        {{256, 256}, {1, 1}, false, 8},     {{256, 256}, {0, 0}, false, 0},
        {{2, 2}, {0.1f, 0.1f}, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tf::TextureCache::UnreadLevels(c.size, c.shown, c.turned), c.unread)
            << c.size.x << "x" << c.size.y << " shown " << c.shown.x << "x" << c.shown.y
            << (c.turned ? " turned" : "");
}
