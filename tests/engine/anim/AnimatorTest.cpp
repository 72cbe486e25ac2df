/*
 * Runs an Animator inside a real Scene to pin down its named parameters, its clock and its onPose
 * callback. Each test builds its own scene, steps it with scene.Frame in ticks of 1/60 s, then
 * reads the animator's time or what the callback gathered. The order within a frame matters: a
 * parameter set in any component's Update must already be visible when onPose runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

using namespace tf;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Sets "velocity" in Update the way the player's controller does.
class Driver : public Component {
  public:
    // Only a reference is kept, so the animator has to live as long as the driver is updated; here
    // both belong to the same object.
    explicit Driver(Animator& animator) : animator_(animator) {}
    float next = 0.0f;

  protected:
    void Update() override { animator_.SetFloat("velocity", next); }

  private:
    Animator& animator_;
};
}  // namespace

TEST(Animator, ParametersRoundTripAndUnknownNamesReadDefaults) {
    Scene scene;
    Animator& animator = scene.CreateObject("model").AddComponent<Animator>();
    EXPECT_EQ(animator.GetFloat("velocity"), 0.0f);
    EXPECT_FALSE(animator.GetBool("win"));

    animator.SetFloat("velocity", 0.75f);
    animator.SetBool("win", true);
    EXPECT_EQ(animator.GetFloat("velocity"), 0.75f);
    EXPECT_TRUE(animator.GetBool("win"));
    animator.SetBool("win", false);
    EXPECT_FALSE(animator.GetBool("win"));
    EXPECT_EQ(animator.GetFloat("Velocity"), 0.0f) << "names are case sensitive";
    EXPECT_EQ(animator.GetFloat("win"), 0.0f) << "floats and bools are kept apart";

    animator.SetTrigger("jump");
    // Consuming a trigger also clears it, so one SetTrigger answers true once and the second call
    // reads false.
    EXPECT_TRUE(animator.ConsumeTrigger("jump"));
    EXPECT_FALSE(animator.ConsumeTrigger("jump"));
    animator.SetTrigger("jump");
    animator.ResetTrigger("jump");
    EXPECT_FALSE(animator.ConsumeTrigger("jump"));
}

TEST(Animator, ClockAdvancesWhileEnabledAndHoldsWhileDisabled) {
    Scene scene;
    GameObject& model = scene.CreateObject("model");
    Animator& animator = model.AddComponent<Animator>();
    int poses = 0;
    animator.onPose = [&](const Animator&) { ++poses; };
    animator.SetSpeed(2.0f);
    scene.clock().SetTimeScale(0.5f);
    // Sixty frames of 1/60 s at time scale 0.5 and speed 2 make 60 × 1/60 × 0.5 × 2 = 1.0 s.
    for (int i = 0; i < 60; ++i)
        scene.Frame(kFrame);
    EXPECT_NEAR(animator.time(), 1.0, 1e-4) << "scaled time × speed";
    EXPECT_EQ(poses, 60);

    animator.SetFloat("velocity", 1.0f);
    animator.SetEnabled(false);
    for (int i = 0; i < 30; ++i)
        scene.Frame(kFrame);
    EXPECT_NEAR(animator.time(), 1.0, 1e-4);
    EXPECT_EQ(poses, 60);
    EXPECT_EQ(animator.GetFloat("velocity"), 1.0f) << "a disabled animator keeps its parameters";

    animator.SetEnabled(true);
    model.SetActive(false);
    scene.Frame(kFrame);
    EXPECT_EQ(poses, 60) << "an inactive model does not pose";
    model.SetActive(true);
    // Exactly one pose is added: the frames missed while disabled or inactive are not made up
    // later.
    scene.Frame(kFrame);
    EXPECT_EQ(poses, 61);
}

TEST(Animator, PoseSeesThisFramesParametersAndThePhaseWraps) {
    Scene scene;
    GameObject& model = scene.CreateObject("model");
    Animator& animator = model.AddComponent<Animator>();
    Driver& driver = model.AddComponent<Driver>(
        animator);  // added later: a pose taken in Update would miss this frame's value
    animator.SetCycleLength(0.5f);
    std::vector<float> seen;
    animator.onPose = [&](const Animator& a) { seen.push_back(a.GetFloat("velocity")); };

    driver.next = 0.4f;
    scene.Frame(kFrame);
    driver.next = 0.9f;
    scene.Frame(kFrame);
    EXPECT_EQ(seen, (std::vector<float>{0.4f, 0.9f}));

    // With the two frames above this makes 45, or 0.75 s. Over a 0.5 s cycle that is 1.5 cycles,
    // and the phase is the fraction left, 0.5.
    for (int i = 0; i < 43; ++i)
        scene.Frame(kFrame);
    EXPECT_NEAR(animator.normalizedTime(), 1.5, 1e-4);
    EXPECT_NEAR(animator.phase(), 0.5f, 1e-3f);
    animator.Rewind();
    EXPECT_EQ(animator.time(), 0.0);
}
