/*
 * Checks how a picture is reduced to ever smaller levels, both in one go and step by step. The
 * one-go tests compare sizes and averages with values worked out by hand. The MipChain tests write
 * a small block, update, and compare the result with a chain made whole from the same top level,
 * so the two ways must agree byte for byte. They also check which box of each level was sent.
 */
#include "engine/render/MipLevels.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Level {
    int width, height;
    std::vector<unsigned char> pixels;
};

std::vector<Level> Levels(int width, int height, int channels, const std::vector<unsigned char>& pixels) {
    std::vector<Level> out;
    tf::ForEachMipLevel(width, height, channels, pixels.data(),
                        [&](int level, int w, int h, const unsigned char* p) {
                            // Compared before the push, this requires the levels to arrive in
                            // order from 0 without gaps.
                            EXPECT_EQ(level, static_cast<int>(out.size()));
                            // Rows are packed without padding, so a level is w * h * channels
                            // bytes. They are copied because the pointer is only relied on during
                            // the call.
                            out.push_back({w, h, std::vector<unsigned char>(p, p + w * h * channels)});
                        });
    return out;
}

TEST(MipLevels, TheChainHalvesEachSideDownToOneTexelAsGlCountsThem) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    // Each side halves rounding down and stops at 1: 17x16 gives 8x8, and 5x1 gives 2x1, then 1x1.
    const Case cases[] = {
        {136, 128, {{136, 128}, {68, 64}, {34, 32}, {17, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {5, 1, {{5, 1}, {2, 1}, {1, 1}}},
        {1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        const auto levels =
            Levels(c.width, c.height, 4, std::vector<unsigned char>(c.width * c.height * 4, 7));
        ASSERT_EQ(levels.size(), c.sizes.size()) << c.width << "x" << c.height;
        EXPECT_EQ(tf::MipLevelCount(c.width, c.height), static_cast<int>(c.sizes.size()));
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first);
            EXPECT_EQ(levels[i].height, c.sizes[i].second);
            for (unsigned char v : levels[i].pixels)
                ASSERT_EQ(v, 7) << "a flat picture stays flat at level " << i;
        }
    }
    // A picture with a side of 0 has no levels at all, not even the first.
    EXPECT_TRUE(Levels(0, 4, 4, {}).empty());
}

TEST(MipLevels, EachTexelAveragesTheFourBelowIt) {
    // Red and blue in a checker: every smaller level is their even mix.
    const std::vector<unsigned char> checker = {255, 0, 0,   255, 0,   0, 255, 255,
                                                0,   0, 255, 255, 255, 0, 0,   255};
    const auto rgba = Levels(2, 2, 4, checker);
    ASSERT_EQ(rgba.size(), 2u);
    // Red is 255 in two of the four texels: 510 / 4 = 127.5, which rounds up to 128. Blue comes
    // out the same way.
    EXPECT_EQ(rgba[1].pixels, (std::vector<unsigned char>{128, 0, 128, 255}));

    // One channel, 4x2: the left and right halves average apart.
    const auto grey = Levels(4, 2, 1, {0, 100, 200, 200, 100, 0, 200, 200});
    ASSERT_EQ(grey.size(), 3u);
    // Left block: (0 + 100 + 100 + 0) / 4 = 50. The right one is 200 throughout, and the last
    // level is (50 + 200) / 2 = 125.
    EXPECT_EQ(grey[1].pixels, (std::vector<unsigned char>{50, 200}));
    EXPECT_EQ(grey[2].pixels, (std::vector<unsigned char>{125}));
}

}  // namespace

namespace {

// Writes `block` (w x h, one channel) into the chain, updates it, and returns the boxes it sent.
std::vector<tf::MipChain::Box> WriteAndUpdate(tf::MipChain& chain, int x, int y, int w, int h,
                                              const std::vector<unsigned char>& block) {
    chain.Write(x, y, w, h, block.data(), w);
    std::vector<tf::MipChain::Box> boxes;
    chain.Update([&](int level, const tf::MipChain::Box& box, const tf::MipChain&) {
        // Levels come in order from 0, so the number of boxes returned tells how far down the
        // change reached.
        EXPECT_EQ(level, static_cast<int>(boxes.size()));
        boxes.push_back(box);
    });
    return boxes;
}

}  // namespace

TEST(MipChain, SmallWritesLeaveTheSameChainAsMakingItWholeAndSendOnlyTheirBoxes) {
    struct Case {
        int width, height;
        int x, y, w, h;
        std::vector<std::array<int, 4>> boxes;  // x0, y0, x1, y1 per level
    };
    // Going down, a box's start is halved rounding down and its end rounding up, then cut to the
    // level's size. In the 13x7 case x from 3 to 8 becomes 1 to 4. In the 5x1 case 4 to 5 would
    // become 2 to 3, but the next level is only 2 wide, so the chain stops there.
    const Case cases[] = {
        // A 4x4 glyph on a 64x64 page: its box halves level by level, down to the one texel.
        {64,
         64,
         8,
         8,
         4,
         4,
         {{8, 8, 12, 12},
          {4, 4, 6, 6},
          {2, 2, 3, 3},
          {1, 1, 2, 2},
          {0, 0, 1, 1},
          {0, 0, 1, 1},
          {0, 0, 1, 1}}},
        // Odd boxes on odd sides: each level down covers every texel that reads a changed one.
        {13, 7, 3, 1, 5, 3, {{3, 1, 8, 4}, {1, 0, 4, 2}, {0, 0, 2, 1}, {0, 0, 1, 1}}},
        // The odd last column is read by no texel below: nothing further changes.
        {5, 1, 4, 0, 1, 1, {{4, 0, 5, 1}}},
    };
    for (const Case& c : cases) {
        tf::MipChain chain(c.width, c.height, 1);
        // A new chain counts as wholly changed. This first update uses that up, so the next one
        // reports only the block written below.
        chain.Update([](int, const tf::MipChain::Box&, const tf::MipChain&) {});
        EXPECT_FALSE(chain.changed());
        std::vector<unsigned char> block(c.w * c.h);
        // Wraps at 256, but 37 is odd, so up to 256 texels all get different values and a
        // misplaced one shows.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<unsigned char>(40 + 37 * i);
        const auto boxes = WriteAndUpdate(chain, c.x, c.y, c.w, c.h, block);
        ASSERT_EQ(boxes.size(), c.boxes.size()) << c.width << "x" << c.height;
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ((std::array<int, 4>{boxes[i].x0, boxes[i].y0, boxes[i].x1, boxes[i].y1}), c.boxes[i])
                << c.width << "x" << c.height << " level " << i;
        EXPECT_FALSE(chain.changed());

        const auto whole = Levels(c.width, c.height, 1, chain.pixels(0));
        ASSERT_EQ(static_cast<int>(whole.size()), chain.levelCount());
        for (int i = 0; i < chain.levelCount(); ++i)
            EXPECT_EQ(chain.pixels(i), whole[i].pixels) << c.width << "x" << c.height << " level " << i;
    }
}

TEST(MipChain, StartsWhollyChangedAndAWriteOutsideThePictureChangesNothing) {
    tf::MipChain chain(8, 4, 4);
    int sent = 0;
    chain.Update([&](int level, const tf::MipChain::Box& box, const tf::MipChain& c) {
        ++sent;
        EXPECT_EQ(box.x1 - box.x0, c.width(level));
        EXPECT_EQ(box.y1 - box.y0, c.height(level));
    });
    // 8x4, 4x2, 2x1 and 1x1, each sent whole.
    EXPECT_EQ(sent, 4);
    const std::vector<unsigned char> block(3 * 3 * 4, 200);
    // Columns 6 to 8 and rows 2 to 4 pass the last column, 7, and the last row, 3. The block is
    // dropped whole, not clipped: even the texels that would fit stay 0.
    chain.Write(6, 2, 3, 3, block.data(), 3 * 4);
    EXPECT_FALSE(chain.changed());
    for (unsigned char v : chain.pixels(0))
        ASSERT_EQ(v, 0);
}
