/*
 * Checks joints between rigid bodies by running a scene frame by frame and measuring the
 * transforms. Three tests build two bones with MakeBones, put a joint on the lower one, connect it
 * to the upper one's body and run a frame before they ask for the joint's state or push the bone.
 * Gap then tells how far the joint has come apart, and the lower bone's local rotation how far it
 * has bent. The last test leaves the connected body out.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"

using namespace tf;
using namespace physics_test;

namespace {

// Two capsule bones, the lower nested under the upper as a ragdoll's are, hanging from the
// upper bone's origin and meeting at the lower bone's origin.
struct TwoBones {
    GameObject* upper;
    GameObject* lower;
};

// The upper bone is tilted by 30 degrees about z, so with `top` at (0, 3, 0) the lower bone starts
// at (0.5, 2.134, 0) in the world. Each capsule is centred half a unit below its bone's origin, so
// that it hangs from it.
TwoBones MakeBones(Scene& scene, const glm::vec3& top) {
    GameObject& upper = scene.CreateObject("thigh");
    upper.transform().SetPosition(top);
    upper.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    upper.AddComponent<RigidBody>(5.0f);
    upper.AddComponent<CapsuleCollider>(0.12f, 1.0f, 1, glm::vec3(0.0f, -0.5f, 0.0f));
    GameObject& lower = scene.CreateObject("shin", &upper.transform());
    lower.transform().SetLocalPosition(glm::vec3(0.0f, -1.0f, 0.0f));
    lower.AddComponent<RigidBody>(3.0f);
    lower.AddComponent<CapsuleCollider>(0.1f, 1.0f, 1, glm::vec3(0.0f, -0.5f, 0.0f));
    return {&upper, &lower};
}

// Distance between where the two bones think the joint is.
float Gap(const TwoBones& b) {
    return glm::distance(b.upper->transform().TransformPoint(glm::vec3(0.0f, -1.0f, 0.0f)),
                         b.lower->transform().position());
}

class JointTest : public PhysicsScene {};

}  // namespace

TEST_F(JointTest, TwoBoneRagdollOnAHingeStaysConnectedAndBendsOnlyAboutItsAxis) {
    Floor();
    TwoBones bones = MakeBones(scene, glm::vec3(0.0f, 3.0f, 0.0f));
    auto& knee = bones.lower->AddComponent<HingeJoint>();
    knee.SetAxis(glm::vec3(1.0f, 0.0f, 0.0f));
    knee.SetConnectedBody(bones.upper->GetComponent<RigidBody>());
    knee.SetLimits(-120.0f, 0.0f);
    scene.Frame(kFrame);
    ASSERT_TRUE(knee.isConnected());
    // Only the x part turns about the hinge; the z part pushes across it, and the joint has to
    // take it up.
    Body(*bones.lower).SetAngularVelocity(glm::vec3(-6.0f, 0.0f, 8.0f));

    float worstGap = 0.0f;
    float worstOffAxis = 0.0f;
    float largestBend = 0.0f;
    for (int i = 0; i < 150; ++i) {
        scene.Frame(kFrame);
        worstGap = std::max(worstGap, Gap(bones));
        // The local rotation leaves the parent's out, so this is the bend of the knee alone. Its y
        // and z hold the sine of half an angle: the 0.05 allowed below is about 5.7 degrees.
        const glm::quat bend = bones.lower->transform().localRotation();
        worstOffAxis = std::max({worstOffAxis, std::abs(bend.y), std::abs(bend.z)});
        largestBend = std::max(largestBend, AngleDegrees(bend, glm::quat(1, 0, 0, 0)));
    }
    EXPECT_LT(worstGap, 0.05f) << "the bones stay joined, also as parent and child transforms";
    EXPECT_LT(worstOffAxis, 0.05f) << "a hinge bends about its axis only";
    EXPECT_GT(largestBend, 10.0f) << "and does bend";
    EXPECT_LT(largestBend, 125.0f) << "within its limits";
    EXPECT_LT(bones.upper->transform().position().y, 0.5f) << "the ragdoll fell to the floor";
}

TEST_F(JointTest, ConeTwistKeepsTheSwingInsideItsCone) {
    TwoBones bones = MakeBones(scene, glm::vec3(0.0f, 3.0f, 0.0f));
    Body(*bones.upper).SetKinematic(true);
    auto& hip = bones.lower->AddComponent<ConeTwistJoint>();
    hip.SetAxis(glm::vec3(0.0f, -1.0f, 0.0f));
    hip.SetSwingAxis(glm::vec3(1.0f, 0.0f, 0.0f));
    hip.SetLimits(30.0f, 30.0f, 10.0f);
    hip.SetConnectedBody(bones.upper->GetComponent<RigidBody>());
    scene.Frame(kFrame);
    Body(*bones.lower).SetAngularVelocity(glm::vec3(10.0f, 0.0f, 0.0f));
    float largestSwing = 0.0f;
    float worstGap = 0.0f;
    for (int i = 0; i < 120; ++i) {
        scene.Frame(kFrame);
        // A twist about the bone's length leaves this vector as it is, so only the swing is
        // measured. A `down` of (0, -0.866, 0.5) gives acos(0.866), 30 degrees; the clamp keeps a
        // value rounded past 1 from turning acos into NaN.
        const glm::vec3 down = bones.lower->transform().localRotation() * glm::vec3(0.0f, -1.0f, 0.0f);
        largestSwing = std::max(largestSwing, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
        worstGap = std::max(worstGap, Gap(bones));
    }
    EXPECT_GT(largestSwing, 15.0f) << "the push swung the bone";
    EXPECT_LT(largestSwing, 36.0f);
    EXPECT_LT(worstGap, 0.05f);
}

TEST_F(JointTest, GoesWithItsBodiesAndComesBackWithThem) {
    Floor();
    TwoBones bones = MakeBones(scene, glm::vec3(0.0f, 3.0f, 0.0f));
    auto& knee = bones.lower->AddComponent<HingeJoint>();
    knee.SetAxis(glm::vec3(1.0f, 0.0f, 0.0f));
    knee.SetConnectedBody(bones.upper->GetComponent<RigidBody>());
    scene.Frame(kFrame);
    EXPECT_TRUE(knee.isConnected());

    // Switching off the parent takes the nested bone along, and both bodies must be gone before
    // another frame runs.
    bones.upper->SetActive(false);
    EXPECT_FALSE(knee.isConnected());
    EXPECT_EQ(world.bodyCount(), 0);
    scene.Frame(kFrame);

    bones.upper->transform().SetPosition(glm::vec3(0.0f, 4.0f, 0.0f));
    // Puts the bone 0.3 beside its joint while no body is simulated. A joint that took this pose
    // as its new rest pose would keep that gap and fail the check below.
    bones.lower->transform().SetLocalPosition(glm::vec3(0.3f, -1.0f, 0.0f));
    ASSERT_GT(Gap(bones), 0.25f);
    bones.upper->SetActive(true);
    scene.Frame(kFrame);
    EXPECT_TRUE(knee.isConnected());
    Run(2.0f);
    EXPECT_LT(Gap(bones), 0.05f)
        << "the joint keeps the frame it was set up with and pulls the bones together";

    bones.lower->GetComponent<RigidBody>()->SetEnabled(false);
    scene.Frame(kFrame);
    EXPECT_FALSE(knee.isConnected()) << "no body of its own, no joint";
    bones.lower->GetComponent<RigidBody>()->SetEnabled(true);
    scene.Frame(kFrame);
    EXPECT_TRUE(knee.isConnected());

    scene.Destroy(bones.upper);
    scene.Frame(kFrame);
    EXPECT_EQ(world.bodyCount(), 0);
}

TEST_F(JointTest, HingeWithoutAConnectedBodyHoldsTheBoneToTheWorld) {
    GameObject& door = scene.CreateObject("door");
    door.transform().SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    door.AddComponent<RigidBody>(10.0f);
    // The box reaches from x = 0 to x = 1 in the door's space, so the hinge at the object's origin
    // runs along one edge.
    door.AddComponent<BoxCollider>(glm::vec3(1.0f, 2.0f, 0.1f), glm::vec3(0.5f, 0.0f, 0.0f));
    door.AddComponent<HingeJoint>().SetAxis(glm::vec3(0.0f, 1.0f, 0.0f));
    Body(door).SetAngularVelocity(glm::vec3(0.0f, 2.0f, 0.0f));
    Run(1.0f);
    EXPECT_LT(glm::distance(door.transform().position(), glm::vec3(0.0f, 2.0f, 0.0f)), 0.02f)
        << "hangs on its hinge against gravity";
    EXPECT_GT(AngleDegrees(door.transform().rotation(), glm::quat(1, 0, 0, 0)), 20.0f)
        << "and swings about it";
}
