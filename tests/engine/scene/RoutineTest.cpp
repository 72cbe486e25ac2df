/*
 * Drives coroutines owned by a component through simulated frames and checks when they wake and
 * what ends them. The Waiter component logs a clock reading or a marker after each wait, so the
 * tests read progress from wokeAt and liveness from the scene's routine count. Waits end only as
 * frames advance the clock, so each test starts a routine and then steps the scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

using namespace tf;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class Waiter : public Component {
  public:
    std::vector<float> wokeAt;
    // The second wait is counted from the first wake-up, so WaitTwice(1.0f) logs times near 1 s
    // and 2 s.
    Routine WaitTwice(float seconds) {
        co_await Wait(seconds);
        wokeAt.push_back(scene().clock().time());
        co_await Wait(seconds);
        wokeAt.push_back(scene().clock().time());
    }
    Routine WaitRealTime(float seconds) {
        co_await WaitUnscaled(seconds);
        wokeAt.push_back(scene().clock().unscaledTime());
    }
    Routine DeactivateSelfThenWait() {
        co_await Wait(0.5f);
        // This runs inside the routine that the deactivation ends. A coroutine may only be
        // destroyed while suspended, so the code below still runs up to the next co_await.
        gameObject().SetActive(false);
        wokeAt.push_back(-1.0f);
        co_await Wait(0.5f);
        wokeAt.push_back(-2.0f);
    }
};

void RunFor(Scene& scene, float seconds) {
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the float
    // quotient lands just below a whole number.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i)
        scene.Frame(kFrame);
}
}  // namespace

TEST(Routine, RunsAtOnceUpToItsFirstWaitAndWakesAfterTheWait) {
    Scene scene;
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.WaitTwice(1.0f));
    EXPECT_EQ(scene.routines().Count(), 1);
    RunFor(scene, 0.9f);
    EXPECT_TRUE(w.wokeAt.empty());
    RunFor(scene, 0.2f);
    ASSERT_EQ(w.wokeAt.size(), 1u);
    EXPECT_NEAR(w.wokeAt[0], 1.0f, kFrame);
    RunFor(scene, 1.0f);
    ASSERT_EQ(w.wokeAt.size(), 2u);
    EXPECT_EQ(scene.routines().Count(), 0) << "a finished routine is dropped";
}

TEST(Routine, TimeScaleZeroHoldsScaledWaitsButNotUnscaledOnes) {
    Scene scene;
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.WaitTwice(1.0f));
    w.StartRoutine(w.WaitRealTime(1.0f));
    scene.clock().SetTimeScale(0.0f);
    RunFor(scene, 3.0f);
    ASSERT_EQ(w.wokeAt.size(), 1u) << "only the unscaled wait ended";
    EXPECT_NEAR(w.wokeAt[0], 1.0f, kFrame);
    scene.clock().SetTimeScale(1.0f);
    // Enough scaled time for the first 1 s wait but not for the second, which would end near 2 s,
    // so exactly one entry is added.
    RunFor(scene, 1.05f);
    EXPECT_EQ(w.wokeAt.size(), 2u);
}

TEST(Routine, DiesWhenItsObjectIsDeactivatedOrDestroyed) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    auto& w = scene.CreateObject("w", &parent.transform()).AddComponent<Waiter>();
    w.StartRoutine(w.WaitTwice(1.0f));
    parent.SetActive(false);
    EXPECT_EQ(scene.routines().Count(), 0);
    parent.SetActive(true);
    // Longer than both waits together, so a surviving routine would have logged by now.
    RunFor(scene, 2.5f);
    EXPECT_TRUE(w.wokeAt.empty()) << "reactivation does not revive it";

    w.StartRoutine(w.WaitTwice(1.0f));
    scene.Destroy(&parent);
    // Destroy is carried out at the end of this frame. After it, parent and w dangle, so only the
    // scene may be asked.
    scene.Frame(kFrame);
    EXPECT_EQ(scene.routines().Count(), 0);
}

TEST(Routine, DisablingOnlyTheComponentKeepsItRunning) {
    Scene scene;
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.WaitTwice(0.5f));
    w.SetEnabled(false);
    // Both 0.5 s waits fit into 1.1 s, although the component stays disabled throughout.
    RunFor(scene, 1.1f);
    EXPECT_EQ(w.wokeAt.size(), 2u);
}

TEST(Routine, StopAllAndRefusalOnAnInactiveObject) {
    Scene scene;
    GameObject& o = scene.CreateObject("w");
    auto& w = o.AddComponent<Waiter>();
    w.StartRoutine(w.WaitTwice(1.0f));
    w.StartRoutine(w.WaitTwice(2.0f));
    w.StopAllRoutines();
    EXPECT_EQ(scene.routines().Count(), 0);
    o.SetActive(false);
    LogCapture log;
    w.StartRoutine(w.WaitTwice(1.0f));
    EXPECT_EQ(scene.routines().Count(), 0);
    EXPECT_TRUE(log.ContainsPart("could not be started"));
}

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
    Scene scene;
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.DeactivateSelfThenWait());
    RunFor(scene, 2.0f);
    EXPECT_EQ(w.wokeAt, (std::vector<float>{-1.0f})) << "runs on to its next wait, then stops";
    EXPECT_EQ(scene.routines().Count(), 0);
}
