/*
 * Puts rigid bodies into a small scene, advances it by whole frames and compares the resulting
 * position, rotation and velocity with values worked out by hand. Bodies are steered in two ways:
 * through RigidBody calls such as AddForce and MovePosition, and by writing the transform
 * directly, and the two have to stay in agreement. Many tests run the scene first, so that a body
 * has settled or gained speed before it is disturbed. Tolerances are tight where one step is
 * measured and looser after a long run.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

using namespace tf;
using namespace physics_test;

namespace {
class RigidBodyTest : public PhysicsScene {};

// A character-like upright capsule standing on the floor.
GameObject& Capsule(Scene& scene, const glm::vec3& feet) {
    GameObject& o = scene.CreateObject("capsule");
    o.transform().SetPosition(feet);
    o.AddComponent<RigidBody>(60.0f);
    // The centre offset of 0.9 is half the height of 1.8, which puts the object's own position at
    // the capsule's lowest point. That is why callers can pass the feet position directly.
    o.AddComponent<CapsuleCollider>(0.3f, 1.8f, 1, glm::vec3(0.0f, 0.9f, 0.0f));
    return o;
}
}  // namespace

// The parameter says whether rotation is frozen. The unfrozen run is the control: it shows that
// the same hit does turn a capsule that is allowed to turn.
class FreezeRotation : public PhysicsScene, public ::testing::WithParamInterface<bool> {};

TEST_P(FreezeRotation, HoldsAnUprightCapsuleUprightWhenHitHigh) {
    const bool frozen = GetParam();
    Floor();
    GameObject& capsule = Capsule(scene, glm::vec3(0.0f, 0.0f, 0.0f));
    Body(capsule).SetFreezeRotation(frozen);
    Run(0.5f);
    // The ball flies at height 1.6, well above the capsule's centre at 0.9, so the hit has a lever
    // arm to tip it. The gap is 3.0 - 0.2 - 0.3 = 2.5 units, which 15 units per second covers in
    // about 0.17 s. Most of the 1.5 s run is therefore left for toppling. Gravity is off for the
    // ball so that it keeps its height.
    GameObject& ball = Sphere("ball", glm::vec3(-3.0f, 1.6f, 0.0f), 0.2f, 30.0f);
    Body(ball).SetUseGravity(false);
    Body(ball).SetVelocity(glm::vec3(15.0f, 0.0f, 0.0f));
    Run(1.5f);

    const float tilt = AngleDegrees(capsule.transform().rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_GT(capsule.transform().position().x, 0.1f) << "the hit pushed the capsule";
    if (frozen) {
        // Exact equality is meant here: a frozen body must skip rotation altogether, and even a
        // rounding error from the solver would fail.
        EXPECT_EQ(capsule.transform().rotation(), glm::quat(1, 0, 0, 0)) << "not turned by a hair";
        EXPECT_EQ(Body(capsule).angularVelocity(), glm::vec3(0.0f));
    } else {
        EXPECT_GT(tilt, 20.0f) << "a free capsule topples, so the hit was a real test";
    }
}

INSTANTIATE_TEST_SUITE_P(Both, FreezeRotation, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Frozen" : "Free"; });

TEST_F(RigidBodyTest, CodeTurnsAFrozenBodyAndTheTurnSticks) {
    Floor();
    GameObject& capsule = Capsule(scene, glm::vec3(0.0f));
    RigidBody& rb = Body(capsule);
    rb.SetFreezeRotation(true);
    Run(0.5f);
    const glm::quat facing = YawDegrees(180.0f);
    // Freezing blocks turns caused by the simulation, not turns asked for by code. SetRotation has
    // to reach the transform before any frame runs, and the later run checks that the step does
    // not write the old rotation back.
    rb.SetRotation(facing);
    EXPECT_EQ(capsule.transform().rotation(), facing) << "at once, before any step";
    Run(0.5f);
    EXPECT_LT(AngleDegrees(capsule.transform().rotation(), facing), 1e-3f);
    capsule.transform().SetRotation(YawDegrees(90.0f));
    Run(0.5f);
    EXPECT_LT(AngleDegrees(capsule.transform().rotation(), YawDegrees(90.0f)), 1e-3f)
        << "a turn of the transform by game code is kept";
}

TEST_F(RigidBodyTest, MovePositionMovesADynamicBodyByTheAskedAmountInOneStepWhileGravityActs) {
    GameObject& box = Box("box", glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(1.0f), 1.0f);
    RigidBody& rb = Body(box);
    // One frame is run first so that the position and velocity read below come from a body that is
    // already being simulated.
    scene.Frame(kFrame);
    const glm::vec3 before = rb.position();
    const glm::vec3 velocityBefore = rb.velocity();
    // The target is an absolute position. It leaves y at its old value, so any change in height
    // afterwards comes from gravity alone.
    rb.MovePosition(before + glm::vec3(0.5f, 0.0f, -0.25f));
    scene.Frame(kFrame);
    const glm::vec3 after = rb.position();
    EXPECT_NEAR(after.x - before.x, 0.5f, 1e-5f);
    EXPECT_NEAR(after.z - before.z, -0.25f, 1e-5f);
    const float fallen = before.y - after.y;
    // The step updates velocity first and then moves by the new velocity. The distance fallen is
    // thus the old downward speed plus one frame of gravity, times the frame time. Moving by the
    // old velocity would fall short by kGravity * kFrame * kFrame.
    EXPECT_NEAR(fallen, (velocityBefore.y * -1.0f + kGravity * kFrame) * kFrame, 1e-4f)
        << "gravity still pulls";
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-6f) << "a move is not a push";
}

TEST_F(RigidBodyTest, MovePositionGivesAKinematicBodyTheVelocityOfTheMove) {
    GameObject& platform = Box("platform", glm::vec3(0.0f), glm::vec3(1.0f), 0.0f, true);
    RigidBody& rb = Body(platform);
    scene.Frame(kFrame);
    rb.MovePosition(glm::vec3(0.1f, 0.0f, 0.0f));
    rb.MoveRotation(YawDegrees(30.0f));
    scene.Frame(kFrame);
    EXPECT_NEAR(platform.transform().position().x, 0.1f, 1e-6f);
    EXPECT_LT(AngleDegrees(platform.transform().rotation(), YawDegrees(30.0f)), 1e-3f);
    // The velocity is the distance moved divided by the frame time: with a frame of 1/60 s, a move
    // of 0.1 would read as 6 units per second. The angular velocity follows the same rule, in
    // radians.
    EXPECT_NEAR(rb.velocity().x, 0.1f / kFrame, 1e-2f);
    EXPECT_NEAR(rb.angularVelocity().y, glm::radians(30.0f) / kFrame, 1e-2f);
    // No new target was given for this frame, so the velocity has to drop back to zero instead of
    // keeping the value of the last move.
    scene.Frame(kFrame);
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-4f) << "standing still again";
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step, for 10 units on a 2 kg body
};

class AddForce : public PhysicsScene, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(AddForce, ChangesVelocityByTheModesRule) {
    GameObject& box = Box("box", glm::vec3(0.0f), glm::vec3(1.0f), 2.0f);
    RigidBody& rb = Body(box);
    rb.SetUseGravity(false);
    scene.Frame(kFrame);
    rb.AddForce(glm::vec3(10.0f, 0.0f, 0.0f), GetParam().mode);
    scene.Frame(kFrame);
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f);
    // A second frame without a new call shows that the force was used up. Had it stayed, the Force
    // and Acceleration cases would show twice the expected speed.
    scene.Frame(kFrame);
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f) << "a force lasts one step only";
}

// The four cases cover both choices, whether mass counts and whether time counts. For 10 units on
// 2 kg, Force gives 5 * kFrame, Acceleration 10 * kFrame, Impulse 5 and VelocityChange 10.
INSTANTIATE_TEST_SUITE_P(Modes, AddForce,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * kFrame},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kFrame},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, ForceGivenWhileOutOfTheSimulationActsWhenTheBodyJoins) {
    GameObject& box = Box("box", glm::vec3(0.0f), glm::vec3(1.0f), 2.0f);
    RigidBody& rb = Body(box);
    rb.SetUseGravity(false);
    box.SetActive(false);
    // The object is inactive at this point, so the force has to be kept until the body is active
    // again. The expected speed, 200 / 2 * kFrame, is that of one step in Force mode, which is
    // what the call without a mode means.
    rb.AddForce(glm::vec3(0.0f, 200.0f, 0.0f));
    box.SetActive(true);
    scene.Frame(kFrame);
    EXPECT_NEAR(rb.velocity().y, 200.0f / 2.0f * kFrame, 1e-4f);
}

TEST_F(RigidBodyTest, SwitchingKinematicStopsTheBodyAndSwitchingBackLetsItFall) {
    Floor();
    GameObject& box = Box("box", glm::vec3(0.0f, 8.0f, 0.0f), glm::vec3(1.0f), 1.0f);
    RigidBody& rb = Body(box);
    Run(0.5f);
    // The box must really be falling here, or the check below that it stops would prove nothing.
    ASSERT_LT(rb.velocity().y, -3.0f);
    rb.SetKinematic(true);
    const float heldAt = box.transform().position().y;
    Run(0.5f);
    EXPECT_EQ(box.transform().position().y, heldAt);
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
    rb.AddForce(glm::vec3(0.0f, 1000.0f, 0.0f), ForceMode::Impulse);
    Run(0.1f);
    EXPECT_EQ(box.transform().position().y, heldAt) << "forces do not move a kinematic body";

    box.transform().SetPosition(glm::vec3(2.0f, heldAt, 0.0f));
    Run(0.1f);
    EXPECT_EQ(box.transform().position(), glm::vec3(2.0f, heldAt, 0.0f)) << "it follows its transform";

    // Landing within two seconds also shows that the earlier impulse was dropped, not stored.
    // Released now, 1000 units on 1 kg would send the box up at 1000 units per second.
    rb.SetKinematic(false);
    Run(2.0f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "fell again and landed";
    EXPECT_NEAR(box.transform().position().x, 2.0f, 0.01f);
}

TEST_F(RigidBodyTest, TeleportByTransformKeepsTheVelocity) {
    GameObject& box = Box("box", glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(1.0f), 1.0f);
    RigidBody& rb = Body(box);
    Run(0.5f);
    const glm::vec3 v = rb.velocity();
    box.transform().SetPosition(glm::vec3(5.0f, 50.0f, 0.0f));
    scene.Frame(kFrame);
    EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-5f);
    // Only one step of gravity separates the new height from 50. The jump of 5 units along x must
    // not be read as motion, nor may it reset the falling speed.
    EXPECT_NEAR(box.transform().position().y, 50.0f + (v.y - kGravity * kFrame) * kFrame, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, v.y - kGravity * kFrame, 1e-3f);
}

TEST_F(RigidBodyTest, DragSlowsTheBodyExponentially) {
    GameObject& box = Box("box", glm::vec3(0.0f), glm::vec3(1.0f), 1.0f);
    RigidBody& rb = Body(box);
    rb.SetUseGravity(false);
    rb.SetDrag(2.0f);
    rb.SetVelocity(glm::vec3(10.0f, 0.0f, 0.0f));
    Run(1.0f);
    // With drag 2, one second leaves 10 * e^-2, about 1.35. The tolerance leaves room for the drag
    // being applied in steps.
    EXPECT_NEAR(rb.velocity().x, 10.0f * std::exp(-2.0f), 0.05f);
}

struct EdgeCase {
    const char* name;
    float friction;
    /// The capsule's axis past the box's edge (negative: inside it), world units.
    float past;
    bool holds;
};

class EdgeFooting : public PhysicsScene, public ::testing::WithParamInterface<EdgeCase> {};

// An upright capsule that cannot turn, its round bottom at a box's edge: without friction it
// stands exactly as far as the box reaches and slides off past that; friction lets it cling on.
TEST_P(EdgeFooting, ARotationFrozenCapsuleStandsWhereItsAxisIsOverTheBox) {
    const EdgeCase& c = GetParam();
    // The box's top face lies at y = 0 and its right edge at x = 1, which is where the 1.0f +
    // c.past below comes from. There is no floor, so a capsule that slides off keeps falling.
    Box("block", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(2.0f, 1.0f, 2.0f));
    GameObject& capsule = scene.CreateObject("capsule");
    capsule.transform().SetPosition(glm::vec3(1.0f + c.past, 0.001f, 0.0f));
    RigidBody& rb = capsule.AddComponent<RigidBody>(60.0f);
    rb.SetFreezeRotation(true);
    rb.SetFriction(c.friction);
    capsule.AddComponent<CapsuleCollider>(0.2f, 1.6f, 1, glm::vec3(0.0f, 0.8f, 0.0f));
    Run(1.5f);
    const glm::vec3 at = capsule.transform().position();
    if (c.holds) {
        EXPECT_NEAR(at.x, 1.0f + c.past, 0.002f);
        // A capsule held past the edge rests slightly lower, because its round bottom touches the
        // corner off-centre. For 0.05 past with radius 0.2 it sinks 0.2 - sqrt(0.04 - 0.0025),
        // about 0.006, which still fits in 0.01.
        EXPECT_NEAR(at.y, 0.0f, 0.01f);
    } else {
        EXPECT_LT(at.y, -1.0f) << "still at " << at.x << ", " << at.y;
    }
}

// The cases at -0.01 and 0.01 pin the frictionless limit to the edge itself. In the last case the
// contact leans by 0.05 / 0.2, a slope of about 0.26, well under the friction of 0.6, so the
// capsule holds.
INSTANTIATE_TEST_SUITE_P(Cases, EdgeFooting,
                         ::testing::Values(EdgeCase{"FrictionlessWellInside", 0.0f, -0.1f, true},
                                           EdgeCase{"FrictionlessJustInside", 0.0f, -0.01f, true},
                                           EdgeCase{"FrictionlessJustPast", 0.0f, 0.01f, false},
                                           EdgeCase{"FrictionlessPast", 0.0f, 0.05f, false},
                                           EdgeCase{"WithFrictionPast", 0.6f, 0.05f, true}),
                         [](const auto& info) { return std::string(info.param.name); });
