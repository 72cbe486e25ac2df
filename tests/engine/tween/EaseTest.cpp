/*
 * Checks the easing curves as plain functions of time from 0 to 1: exact end points and clamping
 * for the listed curves, sample values for some of them, and the range of out-bounce over a fine
 * sweep.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace tf;

namespace {

// Kept by hand: a curve missing from this list skips the end point test.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,   Ease::OutSine,   Ease::InOutSine,   Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InExpo,   Ease::OutExpo,   Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,
    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,   Ease::InOutBack,   Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce, Ease::OutBounce, Ease::InOutBounce,
};

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // Exact comparison, because tweens are expected to land on their end values without a
        // rounding error.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << "time before the start clamps";
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << "time past the end clamps";
    }
}

TEST(Ease, CurvesMatchKnownSamples) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Samples can be worked by hand. Out-quad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375.
    // In-back mirrors out-back: 1 - 1.0876975 = -0.0876975. Out-bounce at 0.2 is still on the
    // first parabola, 7.5625 * 0.04 = 0.3025.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots past the end value
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start value
        // Out-bounce: a rising parabola, then three shrinking hops, each touching 1.
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 2.5f / 2.75f, 1.0f},
        {Ease::OutBounce, 0.95f, 0.9845313f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, OutBounceNeverLeavesZeroToOne) {
    for (int i = 0; i <= 1000; ++i) {
        const float v = EaseValue(Ease::OutBounce, i / 1000.0f);
        EXPECT_GE(v, 0.0f);
        // The small slack allows for rounding where the hops touch 1; the lower bound has none.
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}
