/*
 * Builds players, rivals and preview figures from CharacterFactory templates, steps a small
 * physics scene frame by frame, and checks both the wiring and the resulting motion. A player or
 * rival carries two copies of one skeleton, an animated model and an inactive ragdoll, and most of
 * the checks concern the hand-over between them: bones must pair by index, start where the
 * animation left them, and bend within their joints. The fixtures take the scene, the physics
 * world and helpers such as Player, Box, Floor and Run from CharacterScene, and googletest builds
 * a new fixture for each test, so no state passes between tests. The usual order is to place the
 * character, run until it settles or strides, call RagdollModeOn, then run again and measure. The
 * layer test at the end needs no scene and works on bare PhysicsLayers objects.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "CharacterKit.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/JoystickControl.h"
#include "game/characters/RagdollActive.h"
#include "game/characters/RagdollCheckDie.h"
#include "game/characters/RagdollSleeper.h"
#include "game/characters/RagdollSwitch.h"

using namespace character_test;

namespace {

// Empty subclasses: TEST_F names a suite after its fixture class, so these split the tests into
// groups while sharing one setup.
class PlayerTemplateTest : public CharacterScene {};
class RivalTemplateTest : public CharacterScene {};
class FigureLookTest : public CharacterScene {};

/// Top of the head mesh above the figure's root, world units.
float HeadTop(tf::Transform& figure) {
    // The figure must have a node called Head with a MeshRenderer, since both are dereferenced
    // without a check.
    tf::Transform* head = Find(figure, "Head");
    const tf::MeshRenderer* mesh = head->gameObject().GetComponent<tf::MeshRenderer>();
    // The offset is in the bone's own space, so TransformPoint gives the mesh centre in the world,
    // and half the y scale reaches its top. With the centre at 1.6, a y scale of 0.2 and the root
    // at 0 the result is 1.7. The half height is added along world y, so the figure should be
    // upright.
    return head->TransformPoint(mesh->meshOffset).y + 0.5f * mesh->meshScale.y - figure.position().y;
}

/// Bottom of the left shin's capsule above the figure's root, world units.
float SoleHeight(tf::Transform& figure) {
    tf::Transform* shin = Find(figure, "LowerLegL");
    const tf::MeshRenderer* mesh = shin->gameObject().GetComponent<tf::MeshRenderer>();
    // Mirrors HeadTop: half the mesh height is taken off the centre instead of added. This too
    // counts along world y, so it is meant for a straight, standing leg.
    return shin->TransformPoint(mesh->meshOffset).y - 0.5f * mesh->meshScale.y - figure.position().y;
}

// Keeps order and duplicates, so comparing two results also compares the order of the nodes, not
// just which names occur.
std::vector<std::string> Names(const std::vector<tf::Transform*>& nodes) {
    std::vector<std::string> out;
    for (const tf::Transform* t : nodes)
        out.push_back(t->gameObject().name());
    return out;
}

}  // namespace

TEST_F(PlayerTemplateTest, StandsUprightOnTheFloorAtFigureHeight) {
    Floor();
    // Starts 0.4 above the floor, so the two seconds below cover a short fall, the landing and the
    // settling; x and z must come through unchanged.
    CharacterMovement& player = Player(Stickman(), glm::vec3(1.0f, 0.4f, -2.0f));
    Run(2.0f);

    tf::Transform& root = player.transform();
    tf::Transform& model = player.animator->transform();
    EXPECT_NEAR(root.position().y, 0.0f, 0.03f) << "the capsule's bottom, at the root, rests on the floor";
    EXPECT_NEAR(root.position().x, 1.0f, 0.01f);
    EXPECT_NEAR(root.position().z, -2.0f, 0.01f);
    EXPECT_GT(root.up().y, 0.9999f) << "rotation frozen: the fall did not tip it";
    // Measured from the model's own root, so this checks the figure's proportions; where the body
    // landed is checked separately above.
    EXPECT_NEAR(HeadTop(model), 1.7f, 0.04f);
    EXPECT_NEAR(CharacterFactory::FigureHeight(Stickman()), 1.7f, 0.04f);
    EXPECT_NEAR(SoleHeight(model), 0.0f, 0.01f) << "the feet touch the floor the capsule stands on";
    EXPECT_TRUE(model.gameObject().activeInHierarchy());
    EXPECT_FALSE(player.ragdollSwitch->ragdoll->activeInHierarchy());
}

TEST_F(PlayerTemplateTest, GathersTheTwoCopiesSoTheirBonesPairByIndex) {
    CharacterMovement& player = Player(Stickman(), glm::vec3(0.0f));
    tf::GameObject& root = player.gameObject();

    EXPECT_EQ(root.tag(), "");
    ASSERT_NE(player.rb, nullptr);
    EXPECT_EQ(player.rb, root.GetComponent<tf::RigidBody>());
    EXPECT_NEAR(player.rb->mass(), 60.0f, 10.0f);
    EXPECT_FALSE(player.rb->isKinematic());
    EXPECT_TRUE(player.rb->freezeRotation());
    EXPECT_EQ(player.mainCollider, root.GetComponent<tf::CapsuleCollider>());
    EXPECT_NEAR(player.speed, 4.5f, 0.5f);
    const JoystickControl* control = root.GetComponent<JoystickControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->intent, &player.intent) << "the joystick steers the body through its intent";
    ASSERT_NE(player.ragdollSwitch, nullptr);
    EXPECT_EQ(player.ragdollSwitch->standingColliders, std::vector<tf::Collider*>{player.mainCollider});
    EXPECT_EQ(player.ragdollSwitch->body, player.rb);
    ASSERT_NE(player.animator, nullptr);
    ASSERT_NE(player.ragdollSwitch->ragdoll, nullptr);
    EXPECT_EQ(player.animator->gameObject().name(), "Model");
    EXPECT_NE(player.animator->gameObject().GetComponent<StickFigurePose>(), nullptr);
    EXPECT_EQ(player.ragdollSwitch->ragdoll->name(), "Ragdoll");
    EXPECT_FALSE(player.ragdollSwitch->ragdoll->activeSelf()) << "the ragdoll waits, inactive";

    // Fatal, because the first element is erased and read below, which is undefined for an empty
    // vector.
    ASSERT_FALSE(player.ragdollSwitch->poseFrom.empty());
    EXPECT_GE(player.ragdollSwitch->poseTo.size(), player.ragdollSwitch->poseFrom.size());
    std::vector<std::string> animated = Names(player.ragdollSwitch->poseFrom),
                             limp = Names(player.ragdollSwitch->poseTo);
    // The two roots are called Model and Ragdoll, so they are dropped before the names are
    // compared; from the second entry on, the lists must match exactly.
    animated.erase(animated.begin());
    limp.erase(limp.begin());
    EXPECT_EQ(animated, limp) << "below their roots, two copies of one tree in one order";
    EXPECT_EQ(player.ragdollSwitch->poseFrom.front(), &player.animator->transform())
        << "the model's root first";
    EXPECT_EQ(player.ragdollSwitch->poseTo.front(), &player.ragdollSwitch->ragdoll->transform());
    for (size_t i = 0; i < player.ragdollSwitch->poseFrom.size(); ++i) {
        // Index 0 is the root itself, so this relies on IsChildOf counting a transform as its own
        // child.
        EXPECT_TRUE(player.ragdollSwitch->poseFrom[i]->IsChildOf(player.animator->transform()));
        EXPECT_TRUE(player.ragdollSwitch->poseTo[i]->IsChildOf(player.ragdollSwitch->ragdoll->transform()));
    }

    // Fatal size checks, because the loop uses one index for the colliders, the bodies and
    // kBoneNames. The order of kBoneNames is therefore the order that both lists must keep.
    ASSERT_EQ(player.ragdollSwitch->limbColliders.size(), StickFigurePose::kBoneCount);
    ASSERT_EQ(player.ragdollSwitch->limbBodies.size(), StickFigurePose::kBoneCount);
    for (size_t i = 0; i < player.ragdollSwitch->limbColliders.size(); ++i) {
        EXPECT_EQ(player.ragdollSwitch->limbColliders[i]->gameObject().name(),
                  StickFigurePose::kBoneNames[i]);
        EXPECT_EQ(player.ragdollSwitch->limbColliders[i]->attachedRigidbody(),
                  player.ragdollSwitch->limbBodies[i])
            << "each bone moves its own body";
        EXPECT_TRUE(player.ragdollSwitch->limbColliders[i]->transform().IsChildOf(
            player.ragdollSwitch->ragdoll->transform()));
        EXPECT_EQ(player.ragdollSwitch->limbColliders[i]->gameObject().layer(),
                  world.layers().NameToLayer("Ragdoll"));
    }
    // Passing true includes inactive objects; the ragdoll copy is inactive here and its meshes
    // would otherwise be left out of the list.
    const auto renderers = root.GetComponentsInChildren<tf::MeshRenderer>(true);
    EXPECT_EQ(player.ragdollSwitch->renderers, renderers) << "every renderer of both copies";
    // Both copies carry the same meshes, so the model's count doubled must give the total. An
    // extra mesh on one copy, or one hung directly on the root, breaks the equality.
    EXPECT_EQ(player.animator->gameObject().GetComponentsInChildren<tf::MeshRenderer>(true).size() * 2,
              renderers.size());
    EXPECT_TRUE(player.animator->gameObject().GetComponentsInChildren<tf::Collider>(true).empty())
        << "the living player collides through its capsule alone";
}

TEST_F(PlayerTemplateTest, RagdollTakesOverThePoseAndFallsAsOneBodyThatComesToRest) {
    Floor();
    CharacterMovement& player = Player(Stickman(), glm::vec3(0.0f, 0.05f, 0.0f));
    Run(1.0f);
    // A running pose, so the hand-over is not the standing one.
    player.animator->SetFloat("velocity", 1.0f);
    Run(0.3f);
    // World positions are stored by bone name before the switch, because the comparison below runs
    // a frame later. The names must be unique, or a later bone would overwrite an earlier one.
    std::map<std::string, glm::vec3> handedOver;
    for (tf::Transform* t : player.ragdollSwitch->poseFrom)
        handedOver[t->gameObject().name()] = t->position();
    // Guards the test itself: with the thigh nearly straight, a ragdoll that ignored the animation
    // and started in its standing pose could still pass the position check.
    ASSERT_GT(std::abs(BendDegrees(*Find(player.animator->transform(), "UpperLegL"))), 5.0f);

    player.RagdollModeOn();
    // One frame is stepped before measuring, so the 0.03 tolerance has to cover the movement of
    // that frame as well as any error in the hand-over.
    scene.Frame(kFrame);
    for (tf::Collider* bone : player.ragdollSwitch->limbColliders)
        EXPECT_LT(glm::distance(bone->transform().position(), handedOver[bone->gameObject().name()]), 0.03f)
            << bone->gameObject().name() << " starts where the animation left it";

    const RagdollRig& rig = *player.ragdollSwitch->ragdoll->GetComponent<RagdollRig>();
    float widestGap = 0.0f;
    // Each extreme starts at the far end of the range, so the first sample replaces it. Knees bend
    // towards positive angles and elbows towards negative ones, which is why a backward elbow
    // shows up as a maximum.
    float straightestKnee = 180.0f, mostBentKnee = -180.0f, mostBentBackElbow = -180.0f;
    // Samples every frame of the fall, since a joint may gape or overbend for a moment during the
    // impact and look right again once the body lies still.
    for (int i = 0; i < 180; ++i) {
        scene.Frame(kFrame);
        widestGap = std::max(widestGap, WidestJointGap(rig));
        for (const char* knee : {"LowerLegL", "LowerLegR"}) {
            const float bend = BendDegrees(*Find(player.ragdollSwitch->ragdoll->transform(), knee));
            straightestKnee = std::min(straightestKnee, bend);
            mostBentKnee = std::max(mostBentKnee, bend);
        }
        for (const char* elbow : {"LowerArmL", "LowerArmR"})
            mostBentBackElbow = std::max(
                mostBentBackElbow, BendDegrees(*Find(player.ragdollSwitch->ragdoll->transform(), elbow)));
    }
    EXPECT_LT(widestGap, 0.05f) << "the joints hold the figure together";
    // The smallest angle seen is also the most negative one, so this bounds forward bending; 15
    // degrees are allowed for overshoot at the joint's limit.
    EXPECT_GT(straightestKnee, -15.0f) << "knees never bend forwards";
    EXPECT_LT(mostBentKnee, 150.0f);
    EXPECT_LT(mostBentBackElbow, 25.0f) << "elbows never bend far backwards";
    // Read after the loop, so it judges the speeds at the end of the 180 frames, not the peak
    // during the fall.
    EXPECT_LT(FastestSpeed(player.ragdollSwitch->limbBodies), 0.2f) << "at rest after 3 s";
    const glm::vec3 pelvis = rig.mainBody->position();
    EXPECT_LT(pelvis.y, 0.45f) << "lying on the floor";
    EXPECT_GT(rig.RootTarget().y, -0.05f) << "and not through it";
    // Compares x and z only, because the pelvis lies some way above the floor while the root
    // belongs on it. The height is checked below against RootTarget instead.
    EXPECT_LT(glm::distance(glm::vec2(player.transform().position().x, player.transform().position().z),
                            glm::vec2(pelvis.x, pelvis.z)),
              0.05f)
        << "the root stays with its ragdoll";
    EXPECT_NEAR(player.transform().position().y, rig.RootTarget().y, 0.05f);
}

namespace {

/// Runs frames until the animated model shows a stride with the right knee well bent.
void RunIntoAStride(tf::Scene& scene, tf::Transform& model) {
    // Stops at the first frame in which the knee reaches 40 degrees, or after 120 frames if it
    // never does; the assertion below then reports the failure instead of the loop hanging.
    for (int i = 0; i < 120 && BendDegrees(*Find(model, "LowerLegR")) < 40.0f; ++i)
        scene.Frame(kFrame);
    // A failing ASSERT returns from this helper alone, not from the test that called it. It also
    // requires the function to return void.
    ASSERT_GT(BendDegrees(*Find(model, "LowerLegR")), 40.0f) << "a stride with the right knee well bent";
    ASSERT_LT(BendDegrees(*Find(model, "LowerArmL")), -60.0f) << "and the elbows too";
}

/// With its pelvis held, a ragdoll's shins and forearms dangle: each swings through straight when
/// its joint's range counts from the standing figure, not from the bent pose it was handed.
void ExpectLimbsSwingStraight(tf::Scene& scene, tf::Transform& ragdoll, tf::RigidBody& pelvis) {
    // A kinematic body is not moved by forces or joints, so the pelvis becomes a fixed hook from
    // which the limbs hang and swing.
    pelvis.SetKinematic(true);
    // These frames are not measured; they give the limbs time to drop out of the pose they were
    // handed.
    for (int i = 0; i < 90; ++i)
        scene.Frame(kFrame);
    for (const char* bone : {"LowerLegL", "LowerLegR", "LowerArmL", "LowerArmR"}) {
        // Keeps the bend closest to zero on either side: samples of 30, 12 and -5 give 5, which
        // passes. If a knee's range were counted from a 40 degree bend, a stop meant for the
        // straight leg would sit near 40 and the value would stay far above 8.
        float straightest = 180.0f;
        // Each bone is watched over its own 90 frames, one after another, so the four bones take
        // 360 frames after the settling time.
        for (int i = 0; i < 90; ++i) {
            scene.Frame(kFrame);
            straightest = std::min(straightest, std::abs(BendDegrees(*Find(ragdoll, bone))));
        }
        EXPECT_LT(straightest, 8.0f) << bone;
    }
}

}  // namespace

TEST_F(PlayerTemplateTest, JointLimitsCountFromTheStandingFigureWhateverPoseIsHandedOver) {
    // High up with no floor built, and with the body's gravity off, so the character stays in the
    // air and no ground contact can hold a leg bent.
    CharacterMovement& player = Player(Stickman(), glm::vec3(0.0f, 20.0f, 0.0f));
    player.rb->SetUseGravity(false);
    player.animator->SetFloat("velocity", 1.0f);
    RunIntoAStride(scene, player.animator->transform());
    player.RagdollModeOn();
    ExpectLimbsSwingStraight(scene, player.ragdollSwitch->ragdoll->transform(),
                             *player.ragdollSwitch->ragdoll->GetComponent<RagdollRig>()->mainBody);
}

TEST_F(PlayerTemplateTest, ADeadPlayersRagdollFreezesOnceStillAndALivingOneDoesNot) {
    Floor();
    // The box spans x from -4 to -2 and y from 0 to 0.5. The first player drops into it from y =
    // 1, while the second stands at x = 3, well outside.
    tf::GameObject& deathZone = Box("dead zone", glm::vec3(-3.0f, 0.25f, 0.0f), glm::vec3(2.0f, 0.5f, 2.0f));
    deathZone.SetTag("DeadArea");
    // As a trigger the box reports contact without blocking, so the body falls into it instead of
    // landing on top.
    deathZone.GetComponent<tf::BoxCollider>()->SetTrigger(true);
    CharacterMovement& dead = Player(Stickman(), glm::vec3(-3.0f, 1.0f, 0.0f));
    CharacterMovement& limp = Player(Stickman(), glm::vec3(3.0f, 0.0f, 0.0f));
    Run(0.2f);
    // The second player goes limp without dying. It is the control case: it gets the same six
    // seconds to lie still, so death is what must make the difference.
    limp.RagdollModeOn();
    Run(6.0f);

    ASSERT_TRUE(dead.dead()) << "the death zone took the first";
    const RagdollSleeper& frozen = *dead.ragdollSwitch->ragdoll->GetComponent<RagdollSleeper>();
    EXPECT_TRUE(frozen.frozen());
    for (tf::RigidBody* b : dead.ragdollSwitch->limbBodies) {
        EXPECT_TRUE(b->isKinematic());
        EXPECT_FALSE(b->isActiveAndEnabled()) << "out of the simulation";
    }
    const glm::vec3 rootAt = dead.transform().position();
    const glm::vec3 headAt = Find(dead.ragdollSwitch->ragdoll->transform(), "Head")->position();
    Run(1.0f);
    // Exact equality, with no tolerance: a frozen ragdoll is out of the simulation, so not even
    // tiny solver drift is accepted over the extra second.
    EXPECT_EQ(dead.transform().position(), rootAt) << "a frozen ragdoll's root holds still";
    EXPECT_EQ(Find(dead.ragdollSwitch->ragdoll->transform(), "Head")->position(), headAt);

    EXPECT_FALSE(limp.dead());
    EXPECT_FALSE(limp.ragdollSwitch->ragdoll->GetComponent<RagdollSleeper>()->frozen())
        << "a living character's ragdoll stays live";
    for (tf::RigidBody* b : limp.ragdollSwitch->limbBodies)
        EXPECT_FALSE(b->isKinematic());

    // Sends the same character through a second ragdoll phase. The reference frozen still names
    // the component read above, so this shows that its state is cleared, not that a new one was
    // made.
    dead.ResetPlayer();
    dead.RagdollModeOn();
    Run(0.1f);
    EXPECT_FALSE(frozen.frozen()) << "a ragdoll that goes limp again starts thawed";
    for (tf::RigidBody* b : dead.ragdollSwitch->limbBodies) {
        EXPECT_FALSE(b->isKinematic());
        EXPECT_TRUE(b->isActiveAndEnabled());
    }
}

namespace {

/// A 3 x 3 board of 1.8 m tiles with 0.2 m gaps and its middle tile gone, tops at y = 0, and a
/// death-zone trigger 7 m below that records what enters it.
class DeathZoneProbe : public tf::Component {
  public:
    // Colliders are kept by address and not owned. A set makes repeated entries harmless and lets
    // a test ask whether one particular bone came through.
    std::set<tf::Collider*> entered;
    void OnTriggerEnter(tf::Collider& other) override { entered.insert(&other); }
};

}  // namespace

// Lays out the board and the trigger described above for each test. Tiles 1.8 wide at a spacing of
// 2.0 leave the 0.2 gaps, and cubes centred at -0.9 have their tops at 0. With the middle tile
// left out, the hole reaches from -1.1 to 1.1, so it is 2.2 wide.
class FallThroughHoleTest : public CharacterScene {
  protected:
    // Null until SetUp has run; it points to a component attached to the zone object, so it must
    // not be deleted here.
    DeathZoneProbe* probe = nullptr;

    void SetUp() override {
        // Must come first, because Box below builds into the scene that the base fixture provides.
        CharacterScene::SetUp();
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z)
                if (x != 0 || z != 0) Box("tile", glm::vec3(x * 2.0f, -0.9f, z * 2.0f), glm::vec3(1.8f));
        // Centred at -8 and 2 high, the zone fills y from -9 to -7. It reaches 15 to each side, so
        // a ragdoll that is pushed sideways in the hole still meets it.
        tf::GameObject& zone = Box("DeadArea", glm::vec3(0.0f, -8.0f, 0.0f), glm::vec3(30.0f, 2.0f, 30.0f));
        zone.SetTag("DeadArea");
        zone.GetComponent<tf::BoxCollider>()->SetTrigger(true);
        probe = &zone.AddComponent<DeathZoneProbe>();
    }
};

TEST_F(FallThroughHoleTest, APlayerRagdollDroppedFromEightMetresReachesTheDeathZone) {
    CharacterMovement& player = Player(Stickman(), glm::vec3(0.0f, 8.0f, 0.0f));
    scene.Frame(kFrame);
    player.RagdollModeOn();
    bool reached = false;
    // A drop from 8 to -7 takes a little under two seconds at earth gravity, so 240 frames leave
    // room for a few knocks against the tiles, and the loop ends early on success.
    for (int i = 0; i < 240 && !reached; ++i) {
        scene.Frame(kFrame);
        // The player's limbColliders sit on the ragdoll, so an entry by the standing capsule does
        // not count as success.
        for (tf::Collider* bone : player.ragdollSwitch->limbColliders)
            reached = reached || probe->entered.count(bone) > 0;
    }
    EXPECT_TRUE(reached) << "no part caught on the tiles or tunnelled past the trigger";
}

TEST_F(FallThroughHoleTest, ARivalRagdollDroppedFromEightMetresDiesInTheDeathZone) {
    // Uses the King look, which is stouter than Stickman and so a harder fit for the hole. The
    // quaternion takes w first, so 1, 0, 0, 0 means no rotation.
    tf::GameObject& o = CharacterFactory::RivalTemplate("robot", King())
                            .Instantiate(scene, glm::vec3(0.0f, 8.0f, 0.0f), glm::quat(1, 0, 0, 0));
    EnemyBase& rival = *o.GetComponent<EnemyBase>();
    scene.Frame(kFrame);
    rival.RagdollModeOn();
    for (int i = 0; i < 240 && !rival.isDead; ++i)
        scene.Frame(kFrame);
    EXPECT_TRUE(rival.isDead) << "a ragdoll bone's contact reached the rival";
    const int dead = world.layers().NameToLayer("Dead");
    // Without this check a missing layer would give a negative index, and the comparisons below
    // would fail without showing the cause.
    ASSERT_GE(dead, 0);
    for (tf::Collider* bone : rival.allBonesInRagdoll)
        EXPECT_EQ(bone->gameObject().layer(), dead);
}

TEST_F(RivalTemplateTest, SetsEveryEnemyFieldAndItsBonesForwardToTheRival) {
    tf::GameObject& root = CharacterFactory::RivalTemplate("robot", Stickman()).Instantiate(scene);
    EnemyBase& rival = *root.GetComponent<EnemyBase>();

    EXPECT_EQ(root.tag(), "Enemy");
    ASSERT_NE(rival.rbd, nullptr);
    EXPECT_EQ(rival.rbd, root.GetComponent<tf::RigidBody>());
    EXPECT_FALSE(rival.rbd->isKinematic());
    EXPECT_TRUE(rival.rbd->freezeRotation());
    EXPECT_NEAR(rival.speed, 3.5f, 0.5f);
    ASSERT_NE(rival.fpsCapsule, nullptr);
    EXPECT_EQ(&rival.fpsCapsule->gameObject(), &root);
    ASSERT_NE(rival.ragdollSwitch, nullptr);
    EXPECT_EQ(rival.ragdollSwitch->standingColliders, std::vector<tf::Collider*>{rival.fpsCapsule});
    EXPECT_EQ(rival.ragdollSwitch->body, rival.rbd);
    ASSERT_NE(rival.animator, nullptr);
    ASSERT_NE(rival.ragdollSwitch->model, nullptr);
    EXPECT_EQ(&rival.animator->gameObject(), rival.ragdollSwitch->model);
    ASSERT_NE(rival.ragdollSwitch->ragdoll, nullptr);
    EXPECT_FALSE(rival.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_EQ(rival.ragdollSwitch->model->transform().parent(), &root.transform());
    EXPECT_EQ(rival.ragdollSwitch->ragdoll->transform().parent(), &root.transform());
    EXPECT_EQ(rival.ragdollSwitch->renderers, root.GetComponentsInChildren<tf::MeshRenderer>(true));

    ASSERT_EQ(rival.ragdollSwitch->limbColliders.size(), StickFigurePose::kBoneCount);
    ASSERT_EQ(rival.ragdollSwitch->limbBodies.size(), StickFigurePose::kBoneCount);
    ASSERT_EQ(rival.allBonesInRagdoll.size(), rival.ragdollSwitch->limbColliders.size());
    // Unlike the player's, a rival's limbColliders and limbBodies belong to the animated model,
    // while the ragdoll's bones are in allBonesInRagdoll. The pose passes between them by index,
    // so both lists must keep the same order.
    for (size_t i = 0; i < rival.ragdollSwitch->limbColliders.size(); ++i) {
        tf::Collider& animated = *rival.ragdollSwitch->limbColliders[i];
        tf::Collider& limp = *rival.allBonesInRagdoll[i];
        EXPECT_EQ(animated.gameObject().name(), limp.gameObject().name())
            << "the two skeletons pair by index";
        EXPECT_TRUE(animated.transform().IsChildOf(rival.ragdollSwitch->model->transform()));
        EXPECT_TRUE(limp.transform().IsChildOf(rival.ragdollSwitch->ragdoll->transform()));
        EXPECT_FALSE(animated.enabled()) << "the animated bones carry no collisions";
        // The animated bones' bodies are kinematic, so they follow the animation, whereas the
        // ragdoll's bodies checked below must be dynamic to fall once it is switched on.
        EXPECT_TRUE(rival.ragdollSwitch->limbBodies[i]->isKinematic());
        EXPECT_EQ(animated.attachedRigidbody(), rival.ragdollSwitch->limbBodies[i]);
        EXPECT_EQ(limp.gameObject().tag(), "Enemy");
        const RagdollCheckDie* forward = limp.gameObject().GetComponent<RagdollCheckDie>();
        ASSERT_NE(forward, nullptr);
        // The link from bone to rival is what lets a contact on a single limb kill the whole
        // character, so each bone must point to this rival.
        EXPECT_EQ(forward->enemy, &rival);
        EXPECT_FALSE(limp.attachedRigidbody()->isKinematic());
    }
    const tf::RigidBody* ragdollPelvis =
        rival.allBonesInRagdoll[StickFigurePose::Pelvis]->attachedRigidbody();
    EXPECT_EQ(ragdollPelvis->gameObject().name(), "Pelvis");
    const RagdollActive* lift = ragdollPelvis->gameObject().GetComponent<RagdollActive>();
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->mainRigid, ragdollPelvis);

    // A ragdoll bone touching the death zone kills the rival.
    tf::GameObject& zone = Box("DeadArea", glm::vec3(0.0f, -20.0f, 0.0f), glm::vec3(1.0f));
    zone.SetTag("DeadArea");
    // The handler is called directly, so no physics frame has to run; the loop above has already
    // required the component on each bone.
    rival.allBonesInRagdoll[4]->gameObject().GetComponent<RagdollCheckDie>()->OnTriggerEnter(
        *zone.GetComponent<tf::Collider>());
    EXPECT_TRUE(rival.isDead);
}

TEST_F(RivalTemplateTest, AKnockThrowsTheLimpRivalWhichGetsUpWhereItLies) {
    Floor();
    tf::GameObject& root = CharacterFactory::RivalTemplate("robot", Stickman()).Instantiate(scene);
    EnemyBase& rival = *root.GetComponent<EnemyBase>();
    Run(1.0f);
    ASSERT_NEAR(root.transform().position().y, 0.0f, 0.03f);
    // Taken from the animated model before the knock, while the pelvis tracked below is the
    // ragdoll's. The two pair by index, so the difference is the true lift.
    const float standingPelvis =
        rival.ragdollSwitch->limbColliders[StickFigurePose::Pelvis]->transform().position().y;

    // The player's knock: 200 N away along +x, 600 N up, for one physics step.
    rival.TouchDamage(glm::vec3(200.0f, 600.0f, 0.0f), tf::ForceMode::Force);
    ASSERT_TRUE(rival.isKnocked());
    const tf::Transform& pelvis = rival.allBonesInRagdoll[StickFigurePose::Pelvis]->transform();
    float highest = 0.0f;
    glm::vec3 lastPelvis(0.0f);
    // The clock also counts the second run before the knock, so about four seconds remain for a
    // recovery that takes two. The limit keeps a rival that never gets up from hanging the test.
    while (rival.isKnocked() && scene.clock().time() < 5.0) {
        // Stored before the frame is stepped, so after the loop it holds the last place where the
        // ragdoll lay while the rival was still knocked.
        lastPelvis = pelvis.position();
        highest = std::max(highest, lastPelvis.y - standingPelvis);
        scene.Frame(kFrame);
    }
    EXPECT_GT(highest, 0.3f) << "the knock lifts the limp body";
    EXPECT_GT(lastPelvis.x, 0.6f) << "and throws it away from the player";
    ASSERT_FALSE(rival.isKnocked()) << "it gets up after 2 s";

    const glm::vec3 getsUp = root.transform().position();
    // Up to 0.1 is allowed, because lastPelvis was read one frame before the rival got up. Height
    // is left to the floor check below.
    EXPECT_NEAR(getsUp.x, lastPelvis.x, 0.1f) << "where its ragdoll lay";
    EXPECT_NEAR(getsUp.z, lastPelvis.z, 0.1f);
    EXPECT_TRUE(rival.ragdollSwitch->model->activeInHierarchy());
    EXPECT_FALSE(rival.ragdollSwitch->ragdoll->activeInHierarchy());
    // Half a second for the capsule to settle: a root placed too low or too high would be pushed
    // out or drop before the height is judged.
    Run(0.5f);
    EXPECT_NEAR(root.transform().position().y, 0.0f, 0.05f) << "standing on the floor again, not in it";
    EXPECT_GT(root.transform().up().y, 0.999f);
}

TEST_F(RivalTemplateTest, JointLimitsCountFromTheStandingFigureWhateverPoseIsHandedOver) {
    // A rival hands its pose over before its ragdoll wakes, unlike the player.
    tf::GameObject& root = CharacterFactory::RivalTemplate("robot", Stickman())
                               .Instantiate(scene, glm::vec3(3.0f, 20.0f, 0.0f), glm::quat(1, 0, 0, 0));
    EnemyBase& rival = *root.GetComponent<EnemyBase>();
    rival.rbd->SetUseGravity(false);
    rival.speed = 0.0f;  // runs on the spot towards its first wander goal
    Run(0.6f);
    RunIntoAStride(scene, rival.ragdollSwitch->model->transform());
    rival.RagdollModeOn();
    scene.Frame(kFrame);
    // Both skeletons are read in the same frame here, so no positions need to be stored beforehand
    // as in the player's test.
    for (size_t i = 0; i < rival.ragdollSwitch->limbColliders.size(); ++i)
        EXPECT_LT(glm::distance(rival.allBonesInRagdoll[i]->transform().position(),
                                rival.ragdollSwitch->limbColliders[i]->transform().position()),
                  0.03f)
            << rival.ragdollSwitch->limbColliders[i]->gameObject().name()
            << " starts where the animation left it";
    ExpectLimbsSwingStraight(scene, rival.ragdollSwitch->ragdoll->transform(),
                             *rival.allBonesInRagdoll[StickFigurePose::Pelvis]->attachedRigidbody());
}

TEST_F(FigureLookTest, DifferentLooksGiveDifferentFigures) {
    tf::GameObject& plain = CharacterFactory::FigureTemplate(Stickman()).Instantiate(scene);
    tf::GameObject& king = CharacterFactory::FigureTemplate(King()).Instantiate(scene);

    // Returns the colour by value, since a lambda's deduced return type drops references; nothing
    // refers back to the material.
    auto colourOf = [](tf::GameObject& figure, const char* node) {
        return Find(figure.transform(), node)
            ->gameObject()
            .GetComponent<tf::MeshRenderer>()
            ->material()
            .color;
    };
    EXPECT_EQ(colourOf(plain, "Chest"), Stickman().body);
    EXPECT_EQ(colourOf(king, "Chest"), King().body);
    EXPECT_EQ(colourOf(king, "Head"), King().head);
    EXPECT_EQ(colourOf(king, "UpperLegL"), King().limbs);
    EXPECT_EQ(colourOf(king, "FootR"), King().accent);
    EXPECT_LT(HeadTop(king.transform()), HeadTop(plain.transform())) << "a shorter build";
    // Gives the mesh's x scale, which is used purely to compare one figure with another, so it
    // does not matter whether it stands for a radius or a full width.
    auto radius = [](tf::GameObject& figure, const char* node) {
        return Find(figure.transform(), node)->gameObject().GetComponent<tf::MeshRenderer>()->meshScale.x;
    };
    EXPECT_GT(radius(king, "UpperArmL"), radius(plain, "UpperArmL")) << "a stouter build";
    // Divides by height, because the king is shorter and the bare sizes would not show the
    // proportion. A 0.30 head on a 1.5 figure gives 0.20, against 0.15 for a 0.25 head on a 1.7
    // figure.
    EXPECT_GT(radius(king, "Head") / HeadTop(king.transform()),
              radius(plain, "Head") / HeadTop(plain.transform()))
        << "a bigger head for its height";
    EXPECT_NE(Find(king.transform(), "crown"), nullptr);
    EXPECT_EQ(Find(plain.transform(), "crown"), nullptr);
    EXPECT_NE(Find(plain.transform(), "EyeL"), nullptr);
    EXPECT_NE(Find(plain.transform(), "EyeR"), nullptr);
    // Inactive children are included in the search, so a hidden ragdoll inside the preview would
    // be found as well.
    EXPECT_TRUE(king.GetComponentsInChildren<tf::RigidBody>(true).empty())
        << "a preview figure has no physics";
    EXPECT_TRUE(king.GetComponentsInChildren<tf::Collider>(true).empty());
    EXPECT_NE(king.GetComponent<StickFigurePose>(), nullptr);
}

TEST_F(FigureLookTest, EveryAccessoryAddsItsOwnMeshesInBothCopies) {
    // The mesh count of a figure without extras, used as the baseline for each accessory and for
    // the unknown name at the end.
    const size_t bare = CharacterFactory::FigureTemplate(Stickman())
                            .Instantiate(scene)
                            .GetComponentsInChildren<tf::MeshRenderer>()
                            .size();
    for (std::string_view name : SkinLook::kAccessories) {
        // This entry adds no node to the figure, so the lookup by name below would find nothing.
        if (name == "none") continue;
        SkinLook look = Stickman();
        look.accessory = std::string(name);
        tf::GameObject& player = CharacterFactory::PlayerTemplate("p", look).Instantiate(scene);
        const CharacterMovement& mover = *player.GetComponent<CharacterMovement>();
        // An accessory hangs under a node that bears its own name, so the look's string doubles as
        // the search key in both copies.
        tf::Transform* onModel = Find(mover.animator->transform(), look.accessory);
        ASSERT_NE(onModel, nullptr) << name;
        EXPECT_NE(Find(mover.ragdollSwitch->ragdoll->transform(), look.accessory), nullptr)
            << name << " on the ragdoll too";
        const auto meshes = onModel->gameObject().GetComponentsInChildren<tf::MeshRenderer>(true);
        EXPECT_FALSE(meshes.empty()) << name;
        for (const tf::MeshRenderer* m : meshes)
            EXPECT_EQ(m->materials.front().color, look.accent) << name;
        // The sum must match exactly: if the bare figure has 15 meshes and the accessory 2, the
        // model must have 17. A replaced body mesh, or one placed outside the accessory's node,
        // would break it.
        EXPECT_EQ(mover.animator->gameObject().GetComponentsInChildren<tf::MeshRenderer>(true).size(),
                  bare + meshes.size());
    }

    // A name outside kAccessories must neither fail nor add meshes, so a look with an unknown
    // accessory still gives a complete figure.
    SkinLook unknown = Stickman();
    unknown.accessory = "jetpack";
    EXPECT_EQ(CharacterFactory::FigureTemplate(unknown)
                  .Instantiate(scene)
                  .GetComponentsInChildren<tf::MeshRenderer>()
                  .size(),
              bare)
        << "an unknown accessory draws as none";
}

TEST(CharacterLayersTest, RagdollsMeetTheWorldButNotEachOtherNorTheFrameAndKeepLayersTheSceneNamed) {
    tf::PhysicsLayers fresh;
    const int ragdoll = CharacterFactory::ConfigureLayers(fresh);
    EXPECT_EQ(ragdoll, CharacterFactory::kRagdollLayer);
    const int dead = fresh.NameToLayer("Dead");
    EXPECT_EQ(dead, CharacterFactory::kDeadLayer);
    const int frame = fresh.NameToLayer("Frame");
    EXPECT_EQ(frame, CharacterFactory::kFrameLayer);
    struct Pair {
        int a, b;
        bool collide;
    };
    // Layer 0 stands for the ordinary world. Ragdoll and Dead must both hit it but ignore each
    // other and themselves, while Frame hits the world and lets both kinds of body through.
    for (const Pair& p : {Pair{ragdoll, 0, true}, Pair{dead, 0, true}, Pair{ragdoll, ragdoll, false},
                          Pair{ragdoll, dead, false}, Pair{dead, dead, false}, Pair{frame, 0, true},
                          Pair{frame, ragdoll, false}, Pair{frame, dead, false}})
        EXPECT_EQ(fresh.Collides(p.a, p.b), p.collide) << p.a << " with " << p.b;
    // The version stands for edits to the collision matrix, so an equal value shows that the
    // repeated call did not write to it, not merely that it wrote the same values.
    const uint64_t version = fresh.matrixVersion();
    EXPECT_EQ(CharacterFactory::ConfigureLayers(fresh), ragdoll);
    EXPECT_EQ(fresh.matrixVersion(), version) << "a second call changes nothing";

    // A scene that named its own layers keeps them.
    tf::PhysicsLayers named;
    // With index 8 taken by another name, Ragdoll has to go to a different index, while the
    // existing Dead at 12 must be found and reused.
    named.SetLayerName(8, "UI");
    named.SetLayerName(12, "Dead");
    const int moved = CharacterFactory::ConfigureLayers(named);
    EXPECT_EQ(named.LayerToName(8), "UI");
    EXPECT_EQ(named.LayerToName(moved), "Ragdoll");
    EXPECT_EQ(named.NameToLayer("Dead"), 12);
    // The rules must follow the indices actually in use, here the one returned and 12, not the
    // factory's constants. The scene's own layer 8 keeps colliding with ragdolls.
    EXPECT_FALSE(named.Collides(moved, 12));
    EXPECT_TRUE(named.Collides(moved, 8));
}
