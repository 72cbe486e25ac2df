/*
 * Checks the mip chain computed in memory: how many levels there are, their sizes, and how texels
 * are averaged. Levels runs the builder and copies each level it reports, and the tests compare
 * those copies with values worked out by hand.
 */
#include "engine/render/gl/MipLevels.h"

#include <gtest/gtest.h>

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
                            // The number of levels collected so far is the index expected next, so
                            // this catches a level that is skipped, repeated or out of order.
                            EXPECT_EQ(level, static_cast<int>(out.size()));
                            out.push_back({w, h, std::vector<unsigned char>(p, p + w * h * channels)});
                        });
    return out;
}

TEST(MipLevels, TheChainHalvesEachSideDownToOneTexelAsGlCountsThem) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    // Each side halves rounding down and stops at 1, while the chain goes on until both are 1: 17
    // by 16 becomes 8 by 8, and 5 by 1 becomes 2 by 1.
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
    // A side of zero gives no levels at all, not even level 0.
    EXPECT_TRUE(Levels(0, 4, 4, {}).empty());
}

TEST(MipLevels, EachTexelAveragesTheFourBelowIt) {
    // Red and blue in a checker: every smaller level is their even mix.
    const std::vector<unsigned char> checker = {255, 0, 0,   255, 0,   0, 255, 255,
                                                0,   0, 255, 255, 255, 0, 0,   255};
    const auto rgba = Levels(2, 2, 4, checker);
    ASSERT_EQ(rgba.size(), 2u);
    // Red is (255 + 0 + 0 + 255) / 4 = 127.5 and must come out as 128, so the average rounds to
    // nearest instead of cutting off.
    EXPECT_EQ(rgba[1].pixels, (std::vector<unsigned char>{128, 0, 128, 255}));

    // One channel, 4x2: the left and right halves average apart.
    const auto grey = Levels(4, 2, 1, {0, 100, 200, 200, 100, 0, 200, 200});
    ASSERT_EQ(grey.size(), 3u);
    // The left half is (0 + 100 + 100 + 0) / 4 = 50 and the right half stays 200. The last level
    // then averages those two to 125.
    EXPECT_EQ(grey[1].pixels, (std::vector<unsigned char>{50, 200}));
    EXPECT_EQ(grey[2].pixels, (std::vector<unsigned char>{125}));
}

}  // namespace
