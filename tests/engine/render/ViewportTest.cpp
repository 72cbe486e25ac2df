#include "engine/render/Viewport.h"

#include <gtest/gtest.h>

TEST(Viewport, AWindowWiderThanTheShapeGetsACentredColumnAsTallAsItself) {
    struct Case {
        glm::ivec2 framebuffer;
        float widest;
        tf::Viewport expected;
    };
    const Case cases[] = {
        {{960, 540}, 9.0f / 16.0f, {{328, 0}, {304, 540}}},     // landscape: a portrait column
        {{1920, 1080}, 9.0f / 16.0f, {{656, 0}, {608, 1080}}},  // a desktop screen
        {{600, 960}, 9.0f / 16.0f, {{30, 0}, {540, 960}}},      // a little too wide
        {{540, 960}, 9.0f / 16.0f, {{0, 0}, {540, 960}}},       // the shape itself
        {{1080, 2400}, 9.0f / 16.0f, {{0, 0}, {1080, 2400}}},   // narrower: all of it
        {{960, 540}, 0.0f, {{0, 0}, {960, 540}}},               // no shape: all of it
        {{0, 0}, 9.0f / 16.0f, {{0, 0}, {0, 0}}},               // nothing to draw on
    };
    for (const Case& c : cases) {
        const tf::Viewport got = tf::Viewport::Column(c.framebuffer, c.widest);
        EXPECT_EQ(got, c.expected) << c.framebuffer.x << "x" << c.framebuffer.y << ": got " << got.origin.x
                                   << "," << got.origin.y << " " << got.size.x << "x" << got.size.y;
        EXPECT_EQ(got.Covers(c.framebuffer), got == tf::Viewport::Whole(c.framebuffer));
    }
}
