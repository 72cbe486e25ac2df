/*
 * Runs the camera rig in a small simulated world and checks its two kinds of motion: timed tweens
 * of the view and rig, and a smoothed follow of the player. The menu, the start of play and a loss
 * each start their own tweens, and a loss also turns the follow off until a reset. Times are
 * picked just before and just after a tween should end, so changing a duration breaks the matching
 * check. The last tests cover the smoothing function alone and the plain pin that copies a
 * target's position.
 */
#include "game/characters/CameraFollow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/TweenManager.h"
#include "game/characters/FollowTarget.h"
#include "game/characters/TestFigures.h"

using figures::World;

namespace {

/// A player standing on the middle tile, the rig following it.
struct Followed {
    World world;
    CharacterMovement* player = nullptr;
    Followed() {
        // The player drops in from above its tile, so time is run for it to land before a test
        // measures anything.
        player = &world.SpawnPlayer(world.TileTop(1, 1));
        world.Seconds(1.5f);
    }
    // Where the follow should come to rest: the player's position plus the rig's offset.
    glm::vec3 Goal() const { return player->transform().position() + world.rig->Offset; }
    glm::vec3 Rig() const { return world.rig->transform().position(); }
};

}  // namespace

// The close-up starts by itself in a new world. At 0.3 s it is under way, at 0.6 s not quite done,
// and at 0.7 s it has passed two thirds of a second and rests on 20.
TEST(CameraFollow, TheMenuCloseUpNarrowsTheViewTo20OverTwoThirdsOfASecond) {
    World world;
    ASSERT_FLOAT_EQ(world.camera->fieldOfView, 60.0f);
    world.Seconds(0.3f);
    EXPECT_GT(world.camera->fieldOfView, 20.5f);
    EXPECT_LT(world.camera->fieldOfView, 59.5f);
    world.Seconds(0.3f);
    EXPECT_GT(world.camera->fieldOfView, 20.0f);
    world.Seconds(0.1f);
    EXPECT_FLOAT_EQ(world.camera->fieldOfView, 20.0f);
    EXPECT_TRUE(world.rig->following());
}

TEST(CameraFollow, TheStartOfPlayCutsTheCloseUpAndWidensFromExactly20To50) {
    World world;
    world.Seconds(0.3f);
    // Makes sure the close-up is still running; otherwise the jump to 20 below would prove
    // nothing.
    ASSERT_GT(world.camera->fieldOfView, 21.0f);
    world.rig->AnimationStartCam();
    EXPECT_FLOAT_EQ(world.camera->fieldOfView, 20.0f);
    world.Seconds(0.3f);
    EXPECT_GT(world.camera->fieldOfView, 20.5f);
    EXPECT_LT(world.camera->fieldOfView, 49.5f);
    world.Seconds(0.35f);
    EXPECT_FLOAT_EQ(world.camera->fieldOfView, 50.0f);
    // A further second shows that the cut close-up does not come back and pull the view towards
    // 20.
    world.Seconds(1.0f);
    EXPECT_FLOAT_EQ(world.camera->fieldOfView, 50.0f);
    EXPECT_TRUE(world.rig->following());
}

TEST(CameraFollow, ALossPullsTheRigBackAboveThePlayerAndWidensTo70) {
    Followed f;
    f.world.rig->AnimationStartCam();
    f.world.Seconds(1.0f);
    // The player stands still from here on, so this one reading serves for both later comparisons.
    const glm::vec3 player = f.player->transform().position();
    f.world.rig->LoseCam();
    EXPECT_FALSE(f.world.rig->following());
    f.world.Seconds(0.55f);
    EXPECT_LT(glm::distance(f.Rig(), player + glm::vec3(0.0f, 5.0f, -6.0f)), 1e-4f);
    EXPECT_FLOAT_EQ(f.world.camera->fieldOfView, 70.0f);
    // The follow stays off until the next reset.
    f.world.Seconds(1.0f);
    EXPECT_LT(glm::distance(f.Rig(), player + glm::vec3(0.0f, 5.0f, -6.0f)), 1e-4f);
    f.world.rig->MenuCamera();
    f.world.Seconds(3.0f);
    EXPECT_LT(glm::distance(f.Rig(), f.Goal()), 0.01f);
    EXPECT_FLOAT_EQ(f.world.camera->fieldOfView, 20.0f);
}

// With nobody to pull back from, the view freezes where the close-up had brought it and the rig
// does not move.
TEST(CameraFollow, ALossWithoutAPlayerOnlyStopsTheCameraTweens) {
    World world;
    world.Seconds(0.3f);
    const float fov = world.camera->fieldOfView;
    ASSERT_GT(fov, 21.0f);
    const glm::vec3 rig = world.rig->transform().position();
    world.rig->LoseCam();
    EXPECT_FALSE(world.rig->following());
    world.Seconds(1.0f);
    EXPECT_FLOAT_EQ(world.camera->fieldOfView, fov);
    EXPECT_EQ(world.rig->transform().position(), rig);
}

TEST(CameraFollow, AResetRightAfterALossLetsThePullBackRunOn) {
    Followed f;
    f.world.rig->LoseCam();
    f.world.Seconds(0.1f);
    f.world.rig->MenuCamera();
    auto& tweens = f.world.scene->System<tf::TweenManager>();
    // Tweens are looked up by the object they change: the rig's transform for the move, the camera
    // for the view.
    EXPECT_TRUE(tweens.IsTweening(&f.world.rig->transform()));
    EXPECT_TRUE(tweens.IsTweening(f.world.camera));
    EXPECT_TRUE(f.world.rig->following());
    f.world.Seconds(0.5f);
    EXPECT_FALSE(tweens.IsTweening(&f.world.rig->transform()));
    // Once the pull-back is over the follow brings the rig home.
    f.world.Seconds(3.0f);
    EXPECT_LT(glm::distance(f.Rig(), f.Goal()), 0.01f);
}

TEST(CameraFollow, TheFollowSettlesOnThePlayerLikeACriticallyDampedSpring) {
    for (float smoothTime : {0.3f, 0.6f}) {
        SCOPED_TRACE(smoothTime);
        Followed f;
        f.world.rig->SmoothTime = smoothTime;
        // The rig has to be at rest first, as speed left over from the approach would spoil the
        // expected fraction.
        f.world.Seconds(3.0f);
        ASSERT_LT(glm::distance(f.Rig(), f.Goal()), 1e-3f);
        const glm::vec3 away(8.0f, 0.0f, -4.0f);
        f.world.rig->transform().SetPosition(f.Goal() + away);
        const float start = glm::length(away);
        float last = start;
        // After one smoothing time, (1 + 2) e^-2 of the way is left; it only ever closes in.
        for (int i = 0; i < static_cast<int>(smoothTime * 60.0f + 0.5f); ++i) {
            f.world.Frames(1);
            const glm::vec3 left = f.Rig() - f.Goal();
            EXPECT_LE(glm::length(left), last);
            // A product below zero would mean the rig had crossed to the far side of its goal.
            EXPECT_GE(glm::dot(left, away), 0.0f);
            last = glm::length(left);
        }
        // 3 times e^-2 is about 0.406, so of the 8.94 units at the start about 3.63 are left. The
        // loop runs 18 frames for 0.3 s and 36 for 0.6 s.
        EXPECT_NEAR(last / start, 3.0f * std::exp(-2.0f), 0.01f);
        f.world.Seconds(10.0f * smoothTime);
        EXPECT_LT(glm::distance(f.Rig(), f.Goal()), 1e-3f);
    }
}

TEST(CameraFollow, SmoothDampNeverOvershootsAndHoldsStillWithoutTime) {
    glm::vec3 velocity(0.0f);
    const glm::vec3 target(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(SmoothDamp(glm::vec3(0.0f), target, velocity, 0.3f, 0.0f), glm::vec3(0.0f));
    EXPECT_EQ(velocity, glm::vec3(0.0f));
    // One step of many smoothing times covers all but a hundredth of the way.
    EXPECT_LT(glm::distance(SmoothDamp(glm::vec3(0.0f), target, velocity, 0.3f, 5.0f), target),
              0.01f * glm::length(target));
    // Running in fast, it is braked onto the goal, never carried past it.
    glm::vec3 p(-5.0f, 2.0f, 3.0f);
    // Overwrites the speed left by the call above. The start is 6 units short of the goal, which
    // 40 units per second would cross in 0.15 s without braking.
    velocity = glm::vec3(40.0f, 0.0f, 0.0f);
    for (int i = 0; i < 120; ++i) {
        p = SmoothDamp(p, target, velocity, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(p.x, target.x);
    }
    EXPECT_NEAR(p.x, target.x, 1e-3f);
}

TEST(FollowTarget, StaysOnItsTargetEveryFrame) {
    World world;
    tf::GameObject& target = world.scene->CreateObject("Target");
    auto& pin = world.scene->CreateObject("Pinned").AddComponent<FollowTarget>();
    // Without a target the pin stays where it is.
    world.Frames(1);
    EXPECT_EQ(pin.transform().position(), glm::vec3(0.0f));
    pin.target = &target.transform();
    // Two places far apart with one frame each: the position is copied exactly, with no smoothing.
    for (const glm::vec3 at : {glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(-4.0f, 0.5f, 7.0f)}) {
        target.transform().SetPosition(at);
        world.Frames(1);
        EXPECT_EQ(pin.transform().position(), at);
    }
}
