/*
 * Checks when the label cache agrees to a label being made and which labels it drops. BeginFrame
 * and EndFrame mark the frames by which it judges both. The GL context is declared before the
 * cache in each test, so it is still there when the cache is destroyed.
 */
#include "engine/render/gl/LabelCache.h"

#include <gtest/gtest.h>

#include "engine/gl/GlTestContext.h"

namespace {

TEST(LabelCacheTest, ALabelIsWorthMakingOnlyWhenAskedForOnTwoFramesRunning) {
    GlTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    tf::LabelCache cache;
    cache.BeginFrame();
    EXPECT_FALSE(cache.Request("coins 10"));
    cache.EndFrame();
    cache.BeginFrame();
    EXPECT_TRUE(cache.Request("coins 10"));
    // A counter rolling up asks for a new key every frame and never gets a label.
    EXPECT_FALSE(cache.Request("coins 11"));
    cache.EndFrame();
    cache.BeginFrame();
    cache.EndFrame();
    cache.BeginFrame();
    EXPECT_FALSE(cache.Request("coins 11")) << "a frame without it starts the count again";
    cache.EndFrame();
}

TEST(LabelCacheTest, TheBudgetDropsTheLeastRecentlyDrawnAndIdleLabelsGo) {
    GlTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    // The budget is in texels: two labels of 20 by 20 take 800 of the 1000, and a third would make
    // 1200.
    tf::LabelCache cache(1000);
    cache.BeginFrame();
    ASSERT_NE(cache.Add("a", {20, 20}, {0, 0}, 1.0f), nullptr);
    ASSERT_NE(cache.Add("b", {20, 20}, {0, 0}, 1.0f), nullptr);
    cache.EndFrame();
    cache.BeginFrame();
    // Finding a label counts as drawing it, so "a" is now more recent than "b".
    EXPECT_NE(cache.Find("a"), nullptr);
    ASSERT_NE(cache.Add("c", {20, 20}, {0, 0}, 1.0f), nullptr);
    EXPECT_EQ(cache.Find("b"), nullptr) << "b was drawn longest ago";
    EXPECT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.texels(), 800u);

    // Too big for the budget: refused, and not asked for again.
    EXPECT_EQ(cache.Add("huge", {40, 40}, {0, 0}, 1.0f), nullptr);
    EXPECT_FALSE(cache.Request("huge"));
    cache.EndFrame();
    cache.BeginFrame();
    // A second frame running would normally earn a yes; a refused key keeps getting no.
    EXPECT_FALSE(cache.Request("huge"));
    EXPECT_EQ(cache.texels(), 800u);
    cache.EndFrame();

    // Only "c" is found in these frames, so "a" goes idle and its 400 texels are given back.
    for (long i = 0; i < tf::LabelCache::kIdleFrames; ++i) {
        cache.BeginFrame();
        cache.Find("c");
        cache.EndFrame();
    }
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_NE(cache.Find("c"), nullptr);
    EXPECT_EQ(cache.texels(), 400u);
}

}  // namespace
