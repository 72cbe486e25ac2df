/*
 * Checks that physics steps follow scaled time while updates follow frames, and that the seeded
 * random source repeats its draws and keeps to its range limits.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/Scene.h"
#include "engine/time/Random.h"

using namespace tf;

namespace {
class StepCounter : public Component {
  public:
    int fixed = 0;
    int updates = 0;

  protected:
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};
}  // namespace

TEST(Clock, FixedStepsFollowScaledTimeAtSixtyHertz) {
    Scene scene;
    auto& c = scene.CreateObject("c").AddComponent<StepCounter>();
    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(c.fixed, 60);
    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 30.0f);
    // Sixty frames of 1/30 s add 2 s, so 120 steps of 1/60 s join the first 60.
    EXPECT_EQ(c.fixed, 180) << "a 30 Hz frame runs two physics steps";
    scene.clock().SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(c.fixed, 180) << "time scale 0 pauses physics";
    // Updates count frames, 60 from each of the three loops, paused or not; that this equals the
    // step count comes only from the chosen frame lengths.
    EXPECT_EQ(c.updates, 180) << "but frames still update";
    EXPECT_NEAR(scene.clock().time(), 3.0f, 1e-4f);
    EXPECT_NEAR(scene.clock().unscaledTime(), 4.0f, 1e-4f);
}

TEST(Random, SameSeedSameDrawsAndRangesHoldTheirBounds) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::Range(0, 1000), first[i]);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(Random::Range(3, 7));
    // With 2000 draws from four values a missing one is practically impossible, so the exact set
    // can be compared.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6})) << "the upper bound is excluded";
    // An empty or reversed integer range yields its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(20.0f, 99.0f);
        EXPECT_GE(f, 20.0f);
        EXPECT_LE(f, 99.0f);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}
