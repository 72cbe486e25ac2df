/*
 * Checks single tweens from creation to their end, by completion, kill, or loss of the object they
 * move. A tween is made through the manager's To or a shortcut such as DoMove, set up by chained
 * calls, and then advanced by scene frames. The tests follow the value through getters and setters
 * on local variables or through a real transform or camera, and count callbacks to show that each
 * end is reported once or not at all. TweenRef handles serve where a test must ask about a tween
 * that may be gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"

using namespace tf;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Tweening : public ::testing::Test {
  protected:
    /// Steps whole frames covering `seconds`.
    void Run(float seconds) {
        // Rounds to the nearest frame count, since seconds / kDt can land just below a whole
        // number and would then lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i)
            scene.Frame(kDt);
    }
    std::function<float()> Get(float& v) {
        // Both this and Set keep a reference to v, so v has to live for as long as the tween may
        // read or write it.
        return [&v] { return v; };
    }
    std::function<void(const float&)> Set(float& v) {
        return [&v](const float& x) { v = x; };
    }

    Scene scene;
    // Taken from the scene itself, so scene.Frame is enough to advance the tweens.
    TweenManager& tweens = scene.System<TweenManager>();
};

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(Tweening, EveryKindReachesItsEndValueAndCompletesOnce) {
    GameObject& parent = scene.CreateObject("parent");
    // The parent's offset makes world and local positions differ, so a tween that wrote the wrong
    // one would miss its target.
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    GameObject& obj = scene.CreateObject("obj", &parent.transform());
    Transform& t = obj.transform();
    Camera& camera = obj.AddComponent<Camera>();
    glm::vec2 v2(0.0f);
    glm::vec4 v4(0.0f);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);

    // Start is a function so that the tween is created inside the loop, after the transform has
    // been reset for that case.
    struct Case {
        const char* name;
        std::function<Tween&()> start;
        std::function<bool()> atEnd;
    };
    const glm::vec3 p(1.0f, 2.0f, 3.0f);
    auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; };
    // Each atEnd also guards the space used: DoMoveY must leave world x at 10, and DoLocalMove to
    // (1,2,3) must end at (11,2,3) in the world. Rotations are compared by the angle between them,
    // in degrees.
    const Case cases[] = {
        {"DoMove", [&]() -> Tween& { return DoMove(t, p, 0.5f); }, [&] { return near(t.position(), p); }},
        {"DoMoveY", [&]() -> Tween& { return DoMoveY(t, 7.0f, 0.5f); },
         [&] { return std::abs(t.position().y - 7.0f) < 1e-4f && std::abs(t.position().x - 10.0f) < 1e-4f; }},
        {"DoLocalMove", [&]() -> Tween& { return DoLocalMove(t, p, 0.5f); },
         [&] { return near(t.localPosition(), p) && near(t.position(), p + glm::vec3(10, 0, 0)); }},
        {"DoScale vector", [&]() -> Tween& { return DoScale(t, glm::vec3(2, 3, 4), 0.5f); },
         [&] { return near(t.localScale(), glm::vec3(2, 3, 4)); }},
        {"DoScale uniform", [&]() -> Tween& { return DoScale(t, 0.5f, 0.5f); },
         [&] { return near(t.localScale(), glm::vec3(0.5f)); }},
        {"DoRotate", [&]() -> Tween& { return DoRotate(t, glm::vec3(0, 90, 0), 0.5f); },
         [&] { return AngleDegrees(t.rotation(), YawDegrees(90.0f)) < 0.05f; }},
        {"DoLocalRotate", [&]() -> Tween& { return DoLocalRotate(t, glm::vec3(30, 0, 0), 0.5f); },
         [&] {
             return AngleDegrees(t.localRotation(), EulerDegrees({30, 0, 0})) < 0.05f;
         }},
        {"DoFieldOfView", [&]() -> Tween& { return DoFieldOfView(camera, 20.0f, 0.5f); },
         [&] { return std::abs(camera.fieldOfView - 20.0f) < 1e-4f; }},
        {"To vec2",
         [&]() -> Tween& {
             return tweens.To<glm::vec2>(
                 &v2, nullptr, [&] { return v2; }, [&](const glm::vec2& v) { v2 = v; }, glm::vec2(4, -4),
                 0.5f);
         },
         [&] { return glm::length(v2 - glm::vec2(4, -4)) < 1e-4f; }},
        {"To vec4",
         [&]() -> Tween& {
             return tweens.To<glm::vec4>(
                 &v4, nullptr, [&] { return v4; }, [&](const glm::vec4& v) { v4 = v; },
                 glm::vec4(1, 0.5f, 0, 1), 0.5f);
         },
         [&] { return glm::length(v4 - glm::vec4(1, 0.5f, 0, 1)) < 1e-4f; }},
        {"To quat",
         [&]() -> Tween& {
             return tweens.To<glm::quat>(
                 &q, nullptr, [&] { return q; }, [&](const glm::quat& v) { q = v; }, YawDegrees(-120.0f),
                 0.5f);
         },
         [&] { return AngleDegrees(q, YawDegrees(-120.0f)) < 0.05f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one transform, so it goes back to a neutral state or a case could begin
        // at its own end value.
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.SetLocalScale(glm::vec3(1.0f));
        int completed = 0;
        TweenRef ref = c.start().OnComplete([&] { ++completed; });
        // Read while the tween is alive; the handle tests false once it has finished, but the
        // address is still needed for the later query.
        const void* target = ref->target();
        EXPECT_TRUE(tweens.IsTweening(target));
        Run(0.25f);
        EXPECT_FALSE(c.atEnd()) << "half-way it is not there yet";
        EXPECT_EQ(completed, 0);
        Run(0.25f);
        EXPECT_TRUE(c.atEnd());
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(ref) << "a finished tween's reference tests false";
        EXPECT_FALSE(tweens.IsTweening(target));
        // Extra time after the end, so a second completion would be noticed.
        Run(0.5f);
        EXPECT_EQ(completed, 1) << "completes exactly once";
    }
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Tweening, DefaultEaseIsOutQuad) {
    float v = 0.0f;
    Tween& tween = tweens.To<float>(&v, nullptr, Get(v), Set(v), 10.0f, 1.0f);
    EXPECT_EQ(tween.ease(), Ease::OutQuad);
    Run(0.5f);
    EXPECT_NEAR(v, 7.5f, 1e-3f);  // 1 - (1 - 0.5)^2
    // At 0.75 the curve gives 1 - 0.25^2 = 0.9375, times 10.
    Run(0.25f);
    EXPECT_NEAR(v, 9.375f, 1e-3f);
}

TEST_F(Tweening, OutBounceScaleEndsExactlyOnTarget) {
    GameObject& o = scene.CreateObject("popup");
    o.transform().SetLocalScale(glm::vec3(0.0f));
    DoScale(o.transform(), 1.0f, 1.0f).SetEase(Ease::OutBounce);
    Run(0.2f);
    // The curve's own values at 0.2 and, below, at 0.5 show directly, because the scale goes from
    // 0 to 1 in one second.
    EXPECT_NEAR(o.transform().localScale().x, 0.3025f, 1e-3f);
    Run(0.3f);
    EXPECT_NEAR(o.transform().localScale().x, 0.765625f, 1e-3f);
    Run(0.5f);
    // Exact: the last update must write the end value itself, not a rounded blend.
    EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
}

TEST_F(Tweening, LoopsRepeatAndYoyoReturns) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float at;        // seconds after the start
        float expected;  // value of a 0 -> 1 linear tween of 1 second per loop
        bool done;
    };
    // Time maps to a pass and a place in it: 1.5 is half-way through the second pass, 0.5 on a
    // restart. A yoyo at 1.25 has come back a quarter, leaving 0.75. An even number of yoyo passes
    // ends at the start, an odd number at the end.
    const Case cases[] = {
        {"restart, mid second loop", 3, LoopType::Restart, 1.5f, 0.5f, false},
        {"restart, after all", 3, LoopType::Restart, 3.5f, 1.0f, true},
        {"yoyo, coming back", 2, LoopType::Yoyo, 1.25f, 0.75f, false},
        {"yoyo, even count ends at the start", 2, LoopType::Yoyo, 2.5f, 0.0f, true},
        {"yoyo, odd count ends at the end", 3, LoopType::Yoyo, 3.5f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float v = 0.0f;
        int completed = 0;
        TweenRef ref = tweens.To<float>(&v, nullptr, Get(v), Set(v), 1.0f, 1.0f)
                           .SetEase(Ease::Linear)
                           .SetLoops(c.loops, c.type)
                           .OnComplete([&] { ++completed; });
        Run(c.at);
        EXPECT_NEAR(v, c.expected, 1e-3f);
        EXPECT_EQ(completed, c.done ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(ref), !c.done);
        // Some cases stop before the tween is done, and it refers to this iteration's v; it must
        // be gone before v is.
        tweens.KillAll();
    }
}

TEST_F(Tweening, EndlessYoyoGoesThereAndBackAndNeverCompletes) {
    GameObject& point = scene.CreateObject("point");
    int completed = 0;
    TweenRef ref =
        DoScale(point.transform(), 1.3f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
    float lowest = 10.0f;
    float highest = 0.0f;
    for (int cycle = 0; cycle < 10; ++cycle) {
        Run(0.5f);
        EXPECT_NEAR(point.transform().localScale().x, 1.3f, 1e-3f) << "there, cycle " << cycle;
        Run(0.25f);
        // The way back runs the same out-quad curve in reverse: half-way through it the curve
        // stands at 0.75, so the scale is 1 + 0.3 * 0.75 = 1.225. A curve started afresh from the
        // top would give 1.075 here.
        EXPECT_NEAR(point.transform().localScale().x, 1.0f + 0.3f * 0.75f, 1e-3f) << "eases back out";
        Run(0.25f);
        EXPECT_NEAR(point.transform().localScale().x, 1.0f, 1e-3f) << "back, cycle " << cycle;
        lowest = std::min(lowest, point.transform().localScale().x);
        highest = std::max(highest, point.transform().localScale().x);
    }
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(ref.IsPlaying());
    EXPECT_GE(lowest, 1.0f - 1e-3f);
    EXPECT_LE(highest, 1.3f + 1e-3f);
}

TEST_F(Tweening, KillByTargetStopsMidWayWithoutCompleting) {
    GameObject& o = scene.CreateObject("label");
    Transform& t = o.transform();
    int completed = 0;
    DoLocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    DoScale(t, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    float other = 0.0f;
    // A tween with another target, as a control: the kill must leave it alone.
    tweens.To<float>(&other, nullptr, Get(other), Set(other), 1.0f, 1.0f);
    Run(0.5f);
    // Returns how many tweens it stopped: the move and the scale share the transform as target.
    EXPECT_EQ(DoKill(t), 2);
    EXPECT_FALSE(tweens.IsTweening(&t));
    Run(1.0f);
    // Half of 10 with linear easing, and still there a second later; a kill neither finishes nor
    // rewinds.
    ExpectVec(t.localPosition(), {5, 0, 0}, 1e-3f);
    ExpectVec(t.localScale(), glm::vec3(1.5f), 1e-3f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(other, 1.0f) << "other targets run on";
    // Nothing is left on that target, so a second kill finds none.
    EXPECT_EQ(tweens.Kill(&t), 0);
}

TEST_F(Tweening, KillByTargetWithCompleteJumpsToTheEnd) {
    GameObject& camObj = scene.CreateObject("camera");
    Camera& camera = camObj.AddComponent<Camera>();
    int completed = 0;
    DoFieldOfView(camera, 20.0f, 1.0f).OnComplete([&] { ++completed; });
    // A sequence has no target until it is given one; this makes it reachable by a kill on the
    // camera.
    Sequence& seq = tweens.CreateSequence().SetTarget(&camera);
    float v = 0.0f;
    seq.Append(tweens.To<float>(&v, nullptr, Get(v), Set(v), 3.0f, 1.0f)).OnComplete([&] { ++completed; });
    Run(0.1f);
    EXPECT_EQ(tweens.Kill(&camera, true), 2) << "the sequence with that target counts too";
    EXPECT_EQ(camera.fieldOfView, 20.0f);
    // Completing the sequence also takes its member to its end value, though the member's own
    // target is v.
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(completed, 2);
    Run(1.0f);
    // Both have ended for good; later frames must not report them again.
    EXPECT_EQ(completed, 2);
}

TEST_F(Tweening, KillByTargetWhileWaitingLeavesTheValueUntouched) {
    GameObject& camObj = scene.CreateObject("camera");
    Camera& camera = camObj.AddComponent<Camera>();
    DoFieldOfView(camera, 20.0f, 0.65f).SetDelay(0.5f);
    // Half-way through the delay, so the tween has not begun to write.
    Run(0.25f);
    DoKill(camera);
    Run(1.0f);
    // 60 is the camera's initial value. It also holds well past the time when the tween would have
    // ended.
    EXPECT_EQ(camera.fieldOfView, 60.0f);
}

TEST_F(Tweening, TimeScaleZeroPausesScaledTweensOnly) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    tweens.To<float>(&scaled, nullptr, Get(scaled), Set(scaled), 1.0f, 1.0f).SetEase(Ease::Linear);
    // The true puts this tween on unscaled time.
    tweens.To<float>(&unscaled, nullptr, Get(unscaled), Set(unscaled), 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Run(0.25f);
    scene.clock().SetTimeScale(0.0f);
    // The frames still get their full length; only the clock's scale stops the first tween, while
    // the second gains 0.5 and reaches 0.75.
    Run(0.5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-3f);
    EXPECT_NEAR(unscaled, 0.75f, 1e-3f);
    scene.clock().SetTimeScale(1.0f);
    Run(0.25f);
    // Resumes where it stood: 0.25 from before the pause and 0.25 from after it, with no jump for
    // the time in between.
    EXPECT_NEAR(scaled, 0.5f, 1e-3f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(Tweening, TweenOnADestroyedObjectDiesSilently) {
    struct Case {
        const char* name;
        bool immediate;
    };
    for (const Case& c : {Case{"deferred destroy", false}, Case{"immediate destroy", true}}) {
        SCOPED_TRACE(c.name);
        GameObject& o = scene.CreateObject("dust");
        int completed = 0;
        int updates = 0;
        TweenRef ref = DoMove(o.transform(), {0, 5, 0}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
            ++completed;
        });
        Run(0.5f);
        // The count just before the destroy, so the later check sees only updates made after it.
        const int updatesBefore = updates;
        if (c.immediate)
            scene.DestroyImmediate(&o);
        else
            scene.Destroy(&o);
        Run(1.0f);  // the object's memory is gone; the tween must not write to it
        EXPECT_FALSE(ref);
        EXPECT_EQ(completed, 0);
        // Destroy is called between frames, and the tween gets one more update in the next frame
        // before the object goes. DestroyImmediate leaves no such frame.
        EXPECT_EQ(updates, updatesBefore + (c.immediate ? 0 : 1))
            << "a deferred destroy lets the frame finish";
        EXPECT_EQ(tweens.ActiveCount(), 0);
    }
}

TEST_F(Tweening, DelayWaitsThenReadsTheStartValue) {
    float v = 0.0f;
    int started = 0;
    tweens.To<float>(&v, nullptr, Get(v), Set(v), 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { ++started; });
    Run(0.25f);
    v = 4.0f;  // changed during the delay: the tween starts from here
    Run(0.25f);
    EXPECT_EQ(started, 1);
    // The delay has just run out: the tween has started but has not moved yet, and it took the 4
    // written while it waited.
    EXPECT_NEAR(v, 4.0f, 1e-3f);
    Run(0.5f);
    // Half-way from 4 to 10. A start value read at creation would give 5.
    EXPECT_NEAR(v, 7.0f, 1e-3f);
    Run(0.5f);
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(started, 1);
}

TEST_F(Tweening, ZeroDurationCompletesOnItsFirstUpdate) {
    float v = 0.0f;
    int completed = 0;
    // A length of zero still waits for a frame, so a caller can finish the chained setup before
    // the completion fires.
    tweens.To<float>(&v, nullptr, Get(v), Set(v), 2.0f, 0.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(v, 0.0f) << "nothing happens before the update";
    scene.Frame(kDt);
    EXPECT_EQ(v, 2.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(Tweening, CallbacksMayCreateAndKillTweensWhileTheManagerRuns) {
    // The countdown label's chain: pop to 1.3, then shrink to 0.5; each new number kills the
    // running tweens on the label and starts over.
    GameObject& label = scene.CreateObject("countdown");
    Transform& t = label.transform();
    int hidden = 0;
    std::function<void()> pop = [&] {
        // Comes first, or the old shrink would go on writing the same scale as the new pop.
        DoKill(t);
        t.SetLocalScale(glm::vec3(1.0f));
        // The second tween is created from the first one's completion, while the manager is in its
        // update pass. The callbacks refer to t and hidden, which outlive both tweens.
        DoScale(t, 1.3f, 0.3f).OnComplete([&] { DoScale(t, 0.5f, 1.0f).OnComplete([&] { ++hidden; }); });
    };
    pop();
    // The pop ended at 0.3, so the shrink has been running for about 0.2 seconds.
    Run(0.5f);
    EXPECT_TRUE(tweens.IsTweening(&t));
    EXPECT_LT(t.localScale().x, 1.3f);
    pop();  // the next number cuts the shrink short
    Run(0.3f);
    EXPECT_NEAR(t.localScale().x, 1.3f, 1e-3f);
    Run(1.1f);
    EXPECT_NEAR(t.localScale().x, 0.5f, 1e-3f);
    // Two pops but one hide: the first shrink was killed and must not report completion.
    EXPECT_EQ(hidden, 1);

    // A tween that kills itself from its own update, one that kills another in the same pass,
    // and one whose completion kills its own target (already finished by then).
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int bCompleted = 0;
    // The handle has to exist before the callback is attached, because the callback kills through
    // it.
    TweenRef self = tweens.To<float>(&a, nullptr, Get(a), Set(a), 1.0f, 1.0f);
    self->OnUpdate([&] { self.Kill(); });
    tweens.To<float>(&c, nullptr, Get(c), Set(c), 1.0f, 0.1f).OnComplete([&] {
        // b's tween was created after this one and is in mid-run when this completion fires; it
        // must stop without completing.
        tweens.Kill(&b);
        tweens.Kill(&c);
    });
    tweens.To<float>(&b, nullptr, Get(b), Set(b), 1.0f, 1.0f).OnComplete([&] { ++bCompleted; });
    // Longer than b's full second, so only the kill can explain a value below 1.
    Run(1.5f);
    EXPECT_GT(a, 0.0f);
    // One out-quad step of 1/60 gives about 0.033, so the limit of 0.1 leaves no room for a
    // second's worth of updates.
    EXPECT_LT(a, 0.1f) << "stopped after one step";
    EXPECT_EQ(c, 1.0f);
    EXPECT_LT(b, 1.0f);
    EXPECT_EQ(bCompleted, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Tweening, TextRevealsProgressivelyThroughAFloatTween) {
    // How a label's text tween sits on the generic core: progress 0..1 writes the first N characters.
    std::string shown = "12";
    std::string goal = "1250";
    float progress = 0.0f;
    tweens
        .To<float>(
            &shown, nullptr, [] { return 0.0f; },
            [&](const float& k) {
                progress = k;
                // Rounding down shows a character only once its share is complete: 0.5 * 4 gives
                // two characters. The full text needs k to reach exactly 1, since even 0.99 * 4
                // rounds down to three.
                shown = goal.substr(0, static_cast<size_t>(std::floor(k * goal.size())));
            },
            1.0f, 0.2f)
        .SetEase(Ease::Linear);
    Run(0.1f);
    EXPECT_EQ(shown, "12");
    Run(0.1f);
    EXPECT_EQ(shown, "1250");
    EXPECT_EQ(progress, 1.0f);
}

TEST_F(Tweening, CompleteOnAnEndlessTweenStopsAtTheEndValue) {
    float v = 0.0f;
    int completed = 0;
    TweenRef ref = tweens.To<float>(&v, nullptr, Get(v), Set(v), 1.0f, 1.0f)
                       .SetLoops(-1, LoopType::Yoyo)
                       .OnComplete([&] { ++completed; });
    Run(1.5f);  // on its way back
    // An endless tween has no last pass to finish, so this goes to the end value, even though the
    // yoyo was heading back to the start.
    ref.Complete();
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ref);
    ref.Kill();  // harmless once gone
}

TEST_F(Tweening, PausedTweenHoldsItsValue) {
    float v = 0.0f;
    Tween& tween = tweens.To<float>(&v, nullptr, Get(v), Set(v), 1.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    tween.Pause();
    Run(1.0f);
    EXPECT_NEAR(v, 0.25f, 1e-3f);
    // Paused differs from ended: the tween stays with the manager and can be resumed, it just
    // isn't playing.
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    // The remaining three quarters; the paused second must not count towards the duration.
    Run(0.75f);
    EXPECT_EQ(v, 1.0f);
}
