#include "game/characters/ViewFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/time/Random.h"

namespace {

constexpr float kFov = 50.0f;
constexpr float kAspect = 0.5f;
const ViewFit::Band kBand{0.18f, 0.12f, 0.02f};
// The HUD's bargain: the board between the top and bottom bands, the sign in the top band's middle
// column, below the screen's top edge.
const ViewFit::Band kBoardBand{0.28f, 0.20f, 0.02f};
const ViewFit::Band kSignBand{0.02f, 0.20f, 0.30f};

/// Where a point shows on a camera at `eye` turned by `rotation`: 0..1 across and up the screen.
glm::vec2 Shown(const glm::vec3& p, const glm::vec3& eye, const glm::quat& rotation) {
    const glm::mat3 basis = glm::mat3_cast(rotation);
    const glm::vec3 v = p - eye;
    const float depth = glm::dot(v, basis[2]);
    const float tanHalf = std::tan(glm::radians(kFov) * 0.5f);
    const glm::vec2 ndc(glm::dot(v, basis[0]) / (depth * tanHalf * kAspect),
                        glm::dot(v, basis[1]) / (depth * tanHalf));
    return (ndc + 1.0f) * 0.5f;
}

struct Extent {
    glm::vec2 low{1e9f}, high{-1e9f};
};
Extent Shown(const std::vector<glm::vec3>& points, const glm::vec3& eye, const glm::quat& rotation) {
    Extent e;
    for (const glm::vec3& p : points) {
        const glm::vec2 s = Shown(p, eye, rotation);
        e.low = glm::min(e.low, s);
        e.high = glm::max(e.high, s);
    }
    return e;
}

bool Inside(const Extent& e, const ViewFit::Band& b, float slack) {
    return e.low.x >= b.side - slack && e.high.x <= 1.0f - b.side + slack && e.low.y >= b.bottom - slack &&
           e.high.y <= 1.0f - b.top + slack;
}

}  // namespace

TEST(ViewFit, TheCameraItKeepsShowsEveryPointInsideTheBandAndComesNoCloserThanThatAllows) {
    tf::Random::InitState(11);
    const glm::quat rotation = tf::LookRotation(glm::vec3(0.0f, -19.0f, 15.0f));
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::vector<glm::vec3> points;
        const glm::vec3 centre(tf::Random::Range(-5.0f, 5.0f), 0.0f, tf::Random::Range(-5.0f, 5.0f));
        for (int i = 0; i < 12; ++i)
            points.push_back(centre + glm::vec3(tf::Random::Range(-7.0f, 7.0f),
                                                tf::Random::Range(-2.0f, 7.0f),
                                                tf::Random::Range(-7.0f, 7.0f)));
        const ViewFit::Group groups[] = {{points, kBand}};
        const ViewFit fit(groups, rotation, kFov, kAspect, 0.3f);
        ASSERT_TRUE(fit.limits());
        // Goals close in over the points, far off to a side, and far back.
        const glm::vec3 goals[] = {centre + glm::vec3(0, 10, -8), centre + glm::vec3(30, 19, -15),
                                   centre + glm::vec3(-3, 60, -50)};
        int kept = 0;
        for (const glm::vec3& goal : goals) {
            const glm::vec3 eye = fit.Keep(goal);
            const Extent e = Shown(points, eye, rotation);
            EXPECT_GE(e.low.x, kBand.side - 1e-4f);
            EXPECT_LE(e.high.x, 1.0f - kBand.side + 1e-4f);
            EXPECT_GE(e.low.y, kBand.bottom - 1e-4f);
            EXPECT_LE(e.high.y, 1.0f - kBand.top + 1e-4f);
            // Kept where it was when it was already fine, else moved onto the band's edge.
            const Extent atGoal = Shown(points, goal, rotation);
            const bool fine = glm::dot(goal, rotation * glm::vec3(0, 0, 1)) <= fit.closest() &&
                              atGoal.low.x >= kBand.side && atGoal.high.x <= 1.0f - kBand.side &&
                              atGoal.low.y >= kBand.bottom && atGoal.high.y <= 1.0f - kBand.top;
            if (fine) {
                EXPECT_LT(glm::distance(eye, goal), 1e-3f);
                ++kept;
            }
        }
        EXPECT_GT(kept, 0) << "no goal was kept as it was";
        // At its closest the points reach the band's edges on one axis at least.
        const glm::vec3 closest = fit.Keep(centre + glm::vec3(0.0f, 1.0f, -0.5f));
        const Extent e = Shown(points, closest, rotation);
        const bool wide = e.low.x < kBand.side + 1e-3f && e.high.x > 1.0f - kBand.side - 1e-3f;
        const bool tall = e.low.y < kBand.bottom + 1e-3f && e.high.y > 1.0f - kBand.top - 1e-3f;
        EXPECT_TRUE(wide || tall);
    }
}

TEST(ViewFit, WithoutPointsOrRoomEveryPlaceIsAllowed) {
    const glm::quat rotation = tf::LookRotation(glm::vec3(0.0f, -1.0f, 1.0f));
    const glm::vec3 goal(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(ViewFit({}, rotation, kFov, kAspect, 0.3f).Keep(goal), goal);
    const std::vector<glm::vec3> points{{0, 0, 5}}, above{{0, 3, 5}};
    const ViewFit::Group tooTall[] = {{points, ViewFit::Band{0.6f, 0.5f, 0.0f}}};
    // The first group's band is the lower 40 % of the screen, the second's the upper 30 %.
    const ViewFit::Group apart[] = {{points, ViewFit::Band{0.6f, 0.0f, 0.0f}},
                                    {above, ViewFit::Band{0.0f, 0.7f, 0.0f}}};
    using Groups = std::span<const ViewFit::Group>;
    for (const Groups groups : {Groups(tooTall), Groups(apart)}) {
        const ViewFit noRoom(groups, rotation, kFov, kAspect, 0.3f);
        EXPECT_FALSE(noRoom.limits());
        EXPECT_EQ(noRoom.Keep(goal), goal);
    }
}

// A board and a sign behind it, each in its own band: one band for all the points would let the
// sign out of its column, or keep the camera further back than either band needs.
TEST(ViewFit, EachGroupShowsInsideItsOwnBandAndTheCameraComesAsCloseAsTheTightestPairAllows) {
    tf::Random::InitState(12);
    const glm::quat rotation = tf::LookRotation(glm::vec3(0.0f, -19.0f, 15.0f));
    const ViewFit::Band bands[] = {kBoardBand, kSignBand};
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const glm::vec3 centre(tf::Random::Range(-5.0f, 5.0f), 0.0f, tf::Random::Range(-5.0f, 5.0f));
        // Boards from 3 x 3 to 6 x 6 and more, flat; the sign a box on a post behind the far side.
        const float half = tf::Random::Range(3.0f, 9.0f);
        std::vector<glm::vec3> board, sign;
        for (int i = 0; i < 16; ++i)
            board.push_back(centre + glm::vec3(tf::Random::Range(-half, half), tf::Random::Range(-1.0f, 0.5f),
                                               tf::Random::Range(-half, half)));
        const glm::vec3 signAt =
            centre + glm::vec3(tf::Random::Range(-1.0f, 1.0f), tf::Random::Range(4.0f, 7.0f), half + 2.5f);
        for (int i = 0; i < 8; ++i)
            sign.push_back(signAt +
                           glm::vec3(i & 1 ? 1.8f : -1.8f, i & 2 ? 1.8f : -4.0f, i & 4 ? 1.8f : -1.8f));
        const ViewFit::Group groups[] = {{board, kBoardBand}, {sign, kSignBand}};
        const ViewFit fit(groups, rotation, kFov, kAspect, 0.3f);
        ASSERT_TRUE(fit.limits());
        const glm::vec3 goals[] = {centre + glm::vec3(0, 10, -8), centre + glm::vec3(30, 19, -15),
                                   centre + glm::vec3(-3, 60, -50), centre + glm::vec3(0, 19, -15)};
        int kept = 0;
        for (const glm::vec3& goal : goals) {
            const glm::vec3 eye = fit.Keep(goal);
            bool fine = glm::dot(goal, rotation * glm::vec3(0, 0, 1)) <= fit.closest();
            for (int g = 0; g < 2; ++g) {
                const std::vector<glm::vec3>& points = g == 0 ? board : sign;
                EXPECT_TRUE(Inside(Shown(points, eye, rotation), bands[g], 1e-4f)) << "group " << g;
                fine = fine && Inside(Shown(points, goal, rotation), bands[g], 0.0f);
            }
            if (fine) {
                EXPECT_LT(glm::distance(eye, goal), 1e-3f);
                ++kept;
            }
        }
        EXPECT_GT(kept, 0) << "no goal was kept as it was";
        // At its closest one group reaches its band's high edge and one (the same or the other)
        // its low edge, on one axis at least: no nearer place keeps both.
        const glm::vec3 closest = fit.Keep(centre + glm::vec3(0.0f, 1.0f, -0.5f));
        const Extent shown[] = {Shown(board, closest, rotation), Shown(sign, closest, rotation)};
        bool tight = false;
        for (int k = 0; k < 2; ++k)
            for (int low = 0; low < 2; ++low)
                for (int high = 0; high < 2; ++high) {
                    const glm::vec2 lowEdge(bands[low].side, bands[low].bottom);
                    const glm::vec2 highEdge(1.0f - bands[high].side, 1.0f - bands[high].top);
                    tight = tight || (shown[low].low[k] < lowEdge[k] + 1e-3f &&
                                      shown[high].high[k] > highEdge[k] - 1e-3f);
                }
        EXPECT_TRUE(tight) << "the camera could come closer";
    }
}
