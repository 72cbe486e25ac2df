/*
 * Drives a stick figure through its animator's "velocity" and "win" parameters and measures what
 * the pose code does to the bones. The fixture puts a fresh figure in the scene for each test; a
 * test then sets parameters, steps frames of 1/60 s and reads bone rotations or limb directions.
 * Measuring a swing steps the scene too, so the order of measurements decides which stretch of the
 * motion each one sees.
 */
#include <gtest/gtest.h>

#include "CharacterKit.h"

using namespace character_test;

namespace {

class StickFigurePoseTest : public CharacterScene {
  protected:
    // These point into the base fixture's scene and are filled by SetUp, so they are good only
    // while that scene lives.
    tf::GameObject* figure = nullptr;
    tf::Animator* animator = nullptr;
    StickFigurePose* pose = nullptr;

    void SetUp() override {
        // The base goes first because it seeds the random generator, so the figure is made and
        // posed from the same seed each time.
        CharacterScene::SetUp();
        figure = &CharacterFactory::FigureTemplate(Stickman()).Instantiate(scene);
        animator = figure->GetComponent<tf::Animator>();
        pose = figure->GetComponent<StickFigurePose>();
    }

    tf::Transform& Bone(StickFigurePose::Bone b) { return *pose->bones[b]; }

    /// World direction a hanging limb points along (its local -y).
    glm::vec3 Pointing(StickFigurePose::Bone b) {
        return Bone(b).TransformDirection(glm::vec3(0.0f, -1.0f, 0.0f));
    }

    /// Largest turn of a bone away from its rest rotation over `seconds`, degrees.
    float WidestTurn(StickFigurePose::Bone b, float seconds) {
        float widest = 0.0f;
        // The cast drops any part of a frame, while Run rounds. The scene moves on by `seconds`,
        // so a second call measures the next stretch, not the same one again.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            scene.Frame(kFrame);
            widest = std::max(widest, tf::AngleDegrees(Bone(b).localRotation(), pose->restRotation(b)));
        }
        return widest;
    }
};

}  // namespace

TEST_F(StickFigurePoseTest, FullRunSwingsTheLegsInOppositePhaseAndTheArmsAgainstThem) {
    animator->SetFloat("velocity", 1.0f);
    float widest = 0.0f;
    float worstMismatch = 0.0f;
    float legArmAgreement = 0.0f;
    for (int i = 0; i < 90; ++i) {
        scene.Frame(kFrame);
        const float left = BendDegrees(Bone(StickFigurePose::UpperLegL));
        const float right = BendDegrees(Bone(StickFigurePose::UpperLegR));
        widest = std::max(widest, std::abs(left));
        // Equal and opposite bends cancel: 30 and -30 degrees add up to 0, while legs swinging
        // together would give 60.
        worstMismatch = std::max(worstMismatch, std::abs(left + right));
        // The product is negative while arm and leg point to opposite sides along z. Summing over
        // all 90 frames judges the whole run, so a few frames near the crossing do not decide it.
        legArmAgreement += Pointing(StickFigurePose::UpperLegL).z * Pointing(StickFigurePose::UpperArmL).z;
    }
    EXPECT_GT(widest, 25.0f) << "a full stride";
    EXPECT_LT(worstMismatch, 1.0f) << "one thigh forward exactly as far as the other is back";
    EXPECT_LT(legArmAgreement, 0.0f) << "the left arm swings back while the left leg swings forward";
    EXPECT_GT(pose->runPhase(), 1.5) << "more than a cycle and a half in 1.5 s at full speed";
}

TEST_F(StickFigurePoseTest, StrideSizeAndRateFollowVelocity) {
    struct Case {
        float velocity;
        float minSwing, maxSwing;
    };
    for (const Case& c : {Case{0.0f, 0.0f, 1.0f}, Case{0.5f, 14.0f, 24.0f}, Case{1.0f, 30.0f, 45.0f}}) {
        SCOPED_TRACE(c.velocity);
        animator->SetFloat("velocity", c.velocity);
        const double before = pose->runPhase();
        // Both bones are measured for 1.2 s each, one after the other, which makes the 2.4 s that
        // the phase is divided by below. Adding a bone here means changing that divisor.
        for (StickFigurePose::Bone b : {StickFigurePose::UpperLegL, StickFigurePose::LowerLegR}) {
            const float swing = WidestTurn(b, 1.2f);
            if (b == StickFigurePose::UpperLegL) {
                EXPECT_GE(swing, c.minSwing);
                EXPECT_LE(swing, c.maxSwing);
            } else if (c.velocity == 0.0f) {
                EXPECT_LT(swing, 1.0f) << "knees straight when standing";
            }
        }
        const double cycles = (pose->runPhase() - before) / 2.4;
        // The expected rate lies on a straight line between the two settings: velocity 0 gives
        // cyclesAtWalk, 0.5 the midpoint and 1 cyclesAtRun.
        EXPECT_NEAR(cycles, pose->cyclesAtWalk + (pose->cyclesAtRun - pose->cyclesAtWalk) * c.velocity, 0.05);
    }
}

TEST_F(StickFigurePoseTest, StandingStillKeepsTheFigureNearRestButBreathing) {
    const glm::vec3 rootAt = figure->transform().position();
    std::vector<glm::vec3> places;
    for (tf::Transform* t : CharacterFactory::Nodes(figure->transform()))
        places.push_back(t->localPosition());
    // Each bone gets its own second, so the six take six seconds in turn.
    for (StickFigurePose::Bone b :
         {StickFigurePose::UpperLegL, StickFigurePose::UpperLegR, StickFigurePose::LowerLegL,
          StickFigurePose::LowerLegR, StickFigurePose::Pelvis, StickFigurePose::Head})
        EXPECT_LT(WidestTurn(b, 1.0f), 3.0f) << StickFigurePose::kBoneNames[b];
    EXPECT_GT(WidestTurn(StickFigurePose::Chest, 3.5f), 0.5f) << "a slow breath moves the chest";
    EXPECT_EQ(figure->transform().position(), rootAt) << "the pose never moves the root";
    // Places are matched by index, which relies on Nodes listing the same hierarchy in the same
    // order both times.
    size_t i = 0;
    for (tf::Transform* t : CharacterFactory::Nodes(figure->transform()))
        EXPECT_EQ(t->localPosition(), places[i++]) << "nor any bone's place: " << t->gameObject().name();
}

TEST_F(StickFigurePoseTest, WinRaisesTheArmsAndLettingGoLowersThem) {
    // The figure is already running when it wins, so the raised arms have to take over from the
    // running swing.
    animator->SetFloat("velocity", 1.0f);
    Run(0.4f);
    animator->SetBool("win", true);
    Run(0.5f);
    for (StickFigurePose::Bone arm : {StickFigurePose::UpperArmL, StickFigurePose::UpperArmR})
        EXPECT_GT(Pointing(arm).y, 0.7f) << StickFigurePose::kBoneNames[arm] << " up in the air";
    EXPECT_LT(Pointing(StickFigurePose::UpperArmL).x, 0.0f) << "each arm up on its own side";
    EXPECT_GT(Pointing(StickFigurePose::UpperArmR).x, 0.0f);
    const glm::vec3 leftArm = Pointing(StickFigurePose::UpperArmL);
    Run(0.3f);
    EXPECT_GT(glm::distance(Pointing(StickFigurePose::UpperArmL), leftArm), 0.02f) << "the arms wave";

    animator->SetBool("win", false);
    animator->SetFloat("velocity", 0.0f);
    Run(0.5f);
    for (StickFigurePose::Bone arm : {StickFigurePose::UpperArmL, StickFigurePose::UpperArmR})
        EXPECT_LT(Pointing(arm).y, -0.9f) << StickFigurePose::kBoneNames[arm] << " hangs again";
}

TEST_F(StickFigurePoseTest, ADisabledAnimatorHoldsThePose) {
    animator->SetFloat("velocity", 1.0f);
    Run(0.3f);
    // Taken mid-stride, where the thigh would move on in the next 0.3 s if the pose were still
    // being driven. The comparison is exact, so even a small drift fails.
    const glm::quat held = Bone(StickFigurePose::UpperLegL).localRotation();
    animator->SetEnabled(false);
    Run(0.3f);
    EXPECT_EQ(Bone(StickFigurePose::UpperLegL).localRotation(), held);
}
