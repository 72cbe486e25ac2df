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
    EXPECT_EQ(cache.Get(*tf::MakeTexture("emoji:🍎")), a);
    EXPECT_NE(cache.Get("emoji:🐶"), a);
    EXPECT_FALSE(cache.IsPlaceholder("emoji:🍎"));
    for (const char* shape :
         {"ui:ring", "ui:knob", "ui:button", "ui:card", "ui:pill", "ui:field", "ui:banner"}) {
        EXPECT_NE(cache.Get(shape), 0u) << shape;
        EXPECT_FALSE(cache.IsPlaceholder(shape)) << shape;
    }
    EXPECT_TRUE(log.Lines().empty());

    unsigned missing = cache.Get("nothing/here");
    EXPECT_NE(missing, 0u);
    EXPECT_EQ(cache.Get("nothing/here"), missing);
    EXPECT_TRUE(cache.IsPlaceholder("nothing/here"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsPart("nothing/here"));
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
    EXPECT_EQ(cache.EmojiLayer(*pictures[0]), 0);
    EXPECT_EQ(cache.EmojiLayer(*pictures[2]), 2);
    EXPECT_EQ(cache.EmojiLayer(*tf::MakeTexture("emoji:⭐")), 1);
    EXPECT_EQ(cache.EmojiLayer(*tf::MakeTexture("emoji:🐶")), -1);
    EXPECT_EQ(cache.EmojiArray(pictures), array);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
