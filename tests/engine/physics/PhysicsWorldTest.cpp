/*
 * Runs whole scenes through the physics world and checks what the bodies do and what the contact
 * callbacks report. Most tests build their objects with the PhysicsScene helpers, run long enough
 * for a fall or for sleep to set in, then read transforms, body states and ContactLogs. Run times
 * and bounds follow from free fall under kGravity, so changing a height, a size or a duration
 * means working out the others again. The parameterised fixtures put one scenario through several
 * speeds, heights or ways of making a change. The last tests cover teardown inside callbacks, the
 * end of a scene and repeatable results.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsScene.h"
#include "engine/time/Random.h"

using namespace tf;
using namespace physics_test;

namespace {

class PhysicsWorldTest : public PhysicsScene {};

// Sinks its tile like the board does: straight down each frame, gone at the bottom.
class Sinker : public Component {
  public:
    Sinker(float speed, float depth) : speed_(speed), depth_(depth) {}
    bool sinking = false;

  protected:
    void Update() override {
        if (!sinking) return;
        const glm::vec3 bottom(0.0f, -depth_, 0.0f);
        // Close to the bottom the tile jumps the rest of the way and switches itself off. With a
        // depth of 7 that happens once it is 6.8 down: after about 6.8 s at speed 1 and 1.7 s at
        // speed 4.
        if (glm::distance(transform().localPosition(), bottom) <= 0.2f) {
            transform().SetLocalPosition(bottom);
            sinking = false;
            gameObject().SetActive(false);
            return;
        }
        // Moves by speed times frame time in the parent's space: at speed 4 and 60 frames a second
        // that is about 0.067 a frame.
        transform().SetLocalPosition(
            MoveTowards(transform().localPosition(), bottom, speed_ * scene().clock().deltaTime()));
    }

  private:
    float speed_;
    float depth_;
};

}  // namespace

TEST_F(PhysicsWorldTest, BoxComesToRestOnStaticBoxAndSleeps) {
    Floor();
    GameObject& box = Box("box", glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(1.0f), 1.0f);
    // The box falls 2.5 units, which takes about 0.71 s; the rest of the time lets it settle.
    // Sleep is only asked for after a further 3 s.
    Run(1.5f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "resting on the floor's top";
    EXPECT_LT(glm::length(Body(box).velocity()), 0.05f);
    Run(3.0f);
    EXPECT_TRUE(Body(box).IsSleeping());
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(AngleDegrees(box.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 0.5f);
}

// Waking goes by what a collider touches: a collider that comes or goes wakes the sleepers beside
// it and leaves the rest of the world asleep, however often colliders come and go there.
TEST_F(PhysicsWorldTest, AColliderThatComesOrGoesWakesOnlyTheSleepersItTouches) {
    Floor();
    GameObject& near = Box("near", glm::vec3(-3.0f, 0.5f, 0.0f), glm::vec3(1.0f), 1.0f);
    GameObject& far = Box("far", glm::vec3(3.0f, 0.5f, 0.0f), glm::vec3(1.0f), 1.0f);
    Run(3.0f);
    ASSERT_TRUE(Body(near).IsSleeping());
    ASSERT_TRUE(Body(far).IsSleeping());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A lid laid on the near box, its bottom a hair above the box's top.
        GameObject& lid = Box("lid", glm::vec3(-3.0f, 1.51f, 0.0f), glm::vec3(1.0f));
        // The lid is static and never presses on the box. Its bottom is at 1.51 - 0.5 = 1.01 and
        // the box's top at 1.0, and a gap of 0.01 has to be near enough to count as touching.
        scene.Frame(kFrame);
        EXPECT_FALSE(Body(near).IsSleeping()) << "the box under the new lid wakes";
        EXPECT_TRUE(Body(far).IsSleeping()) << "a box the lid does not touch sleeps on";
        Run(3.0f);
        ASSERT_TRUE(Body(near).IsSleeping());
        scene.Destroy(&lid);
        scene.Frame(kFrame);
        scene.Frame(kFrame);
        EXPECT_FALSE(Body(near).IsSleeping()) << "the box under the lid that went wakes";
        EXPECT_TRUE(Body(far).IsSleeping());
        // Lets the box fall asleep again, as the next round needs a sleeper to wake.
        Run(3.0f);
        ASSERT_TRUE(Body(near).IsSleeping());
    }
    EXPECT_NEAR(near.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, TriggerReportsOnceOnEntryToBothSidesAndAgainAfterLeaving) {
    GameObject& zone = Box("zone", glm::vec3(0.0f), glm::vec3(4.0f, 1.0f, 4.0f));
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& ball = Sphere("ball", glm::vec3(0.0f, 3.0f, 0.0f), 0.25f);
    auto& ballLog = ball.AddComponent<ContactLog>();

    // Long enough to pass right through: free fall covers about 11 units in 1.5 s, so the ball
    // enters the zone, leaves it below and ends near y = -8.
    Run(1.5f);
    EXPECT_LT(ball.transform().position().y, -3.0f) << "a trigger stops nothing";
    ASSERT_EQ(ballLog.triggers.size(), 1u);
    ASSERT_EQ(zoneLog.triggers.size(), 1u);
    EXPECT_EQ(ballLog.triggers[0], zone.GetComponent<Collider>());
    EXPECT_EQ(zoneLog.triggers[0], ball.GetComponent<Collider>());
    EXPECT_TRUE(ballLog.collisions.empty());
    EXPECT_TRUE(zoneLog.collisions.empty());

    Body(ball).SetPosition(glm::vec3(0.0f, 3.0f, 0.0f));
    // Moving the body does not stand in for stopping it here: the speed from the first fall is
    // cleared as well, so that the second fall runs like the first. The logs are kept, hence the
    // total of two.
    Body(ball).SetVelocity(glm::vec3(0.0f));
    Run(1.5f);
    EXPECT_EQ(ballLog.triggers.size(), 2u);
    EXPECT_EQ(zoneLog.triggers.size(), 2u);
}

TEST_F(PhysicsWorldTest, TriggerReachesBothTheChildColliderAndItsBodysObject) {
    GameObject& zone = Box("zone", glm::vec3(0.0f), glm::vec3(4.0f, 1.0f, 4.0f));
    zone.GetComponent<Collider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& root = scene.CreateObject("root");
    root.transform().SetPosition(glm::vec3(0.0f, 3.0f, 0.0f));
    root.AddComponent<RigidBody>();
    auto& rootLog = root.AddComponent<ContactLog>();
    GameObject& bone = scene.CreateObject("bone", &root.transform());
    // The bone has a collider but no RigidBody; the body is on its parent. One touch is therefore
    // heard by two objects on this side, while the zone hears of it once and is given the bone's
    // collider.
    bone.AddComponent<CapsuleCollider>(0.2f, 1.0f);
    auto& boneLog = bone.AddComponent<ContactLog>();

    Run(1.5f);
    ASSERT_EQ(boneLog.triggers.size(), 1u);
    ASSERT_EQ(rootLog.triggers.size(), 1u);
    EXPECT_EQ(boneLog.triggers[0], zone.GetComponent<Collider>());
    EXPECT_EQ(rootLog.triggers[0], zone.GetComponent<Collider>());
    ASSERT_EQ(zoneLog.triggers.size(), 1u);
    EXPECT_EQ(zoneLog.triggers[0], bone.GetComponent<Collider>());
}

TEST_F(PhysicsWorldTest, KinematicTriggerMovedOverAStaticColliderReports) {
    GameObject& post = Box("post", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    auto& postLog = post.AddComponent<ContactLog>();
    GameObject& sweeper = Box("sweeper", glm::vec3(0.0f), glm::vec3(1.0f), 0.0f, true);
    sweeper.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& sweeperLog = sweeper.AddComponent<ContactLog>();
    // Sixty steps of 0.1 take the sweeper from x = 0 to 6. Both boxes are one unit wide, so they
    // overlap between x = 2 and x = 4, about twenty frames, and still each side may hear only one
    // report.
    for (int i = 0; i < 60; ++i) {
        sweeper.transform().Translate(glm::vec3(0.1f, 0.0f, 0.0f));
        scene.Frame(kFrame);
    }
    EXPECT_EQ(postLog.triggers.size(), 1u);
    EXPECT_EQ(sweeperLog.triggers.size(), 1u);
    EXPECT_TRUE(postLog.collisions.empty()) << "a static and a kinematic body never collide";
}

// A kinematic body with its colliders off is left out of the simulation's moves; its collider,
// back on, stands where the object went meanwhile.
TEST_F(PhysicsWorldTest, ACollidersReturnFindsItsKinematicBodyWhereTheObjectWent) {
    GameObject& post = Box("post", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    auto& postLog = post.AddComponent<ContactLog>();
    GameObject& sweeper = Box("sweeper", glm::vec3(0.0f), glm::vec3(1.0f), 0.0f, true);
    auto& zone = *sweeper.GetComponent<BoxCollider>();
    zone.SetTrigger(true);
    zone.SetEnabled(false);
    // Thirty steps of 0.1 end at x = 3, right on the post. A collider that came back at the place
    // where it was switched off, x = 0, would miss the post and leave its log empty.
    for (int i = 0; i < 30; ++i) {
        sweeper.transform().Translate(glm::vec3(0.1f, 0.0f, 0.0f));
        scene.Frame(kFrame);
    }
    EXPECT_TRUE(postLog.triggers.empty()) << "no collider, no touch";
    zone.SetEnabled(true);
    scene.Frame(kFrame);
    EXPECT_EQ(postLog.triggers.size(), 1u) << "the trigger is back over the post";
}

struct SinkCase {
    float speed;   // units per second
    bool carried;  // slow enough that the body stays on the tile
};

class KinematicTileSinking : public PhysicsScene, public ::testing::WithParamInterface<SinkCase> {};

TEST_P(KinematicTileSinking, CarriesThenDropsTheBodyStandingOnIt) {
    GameObject& board = scene.CreateObject("board");
    GameObject& tile = Box("tile", glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 2.0f), 0.0f, true);
    // The board stays at the origin, so the local positions that Sinker works with are the same as
    // world positions here.
    tile.transform().SetParent(&board.transform());
    auto& sinker = tile.AddComponent<Sinker>(GetParam().speed, 7.0f);
    GameObject& box = Box("box", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.5f), 1.0f);

    // The box drops the last quarter unit and comes to rest with its centre at 0.5 + 0.25 = 0.75,
    // the tile's top plus half the box.
    Run(5.0f);
    ASSERT_NEAR(box.transform().position().y, 0.75f, 0.02f);
    EXPECT_TRUE(Body(box).IsSleeping()) << "a tile at rest lets what stands on it sleep";
    EXPECT_TRUE(Body(tile).IsSleeping());

    sinker.sinking = true;
    float gap = 0.0f;
    for (int i = 0; i < 60; ++i) {
        scene.Frame(kFrame);
        // Half of each height turns the centres into the two faces that meet. `gap` keeps the
        // value of the last frame only, because the tile starts at full speed and the box falls
        // behind at first: at speed 1 free fall needs about 0.2 s to catch up.
        const float tileTop = tile.transform().position().y + 0.5f;
        const float boxBottom = box.transform().position().y - 0.25f;
        EXPECT_GT(boxBottom, tileTop - 0.05f) << "frame " << i << ": the box sank into the tile";
        gap = boxBottom - tileTop;
    }
    EXPECT_FALSE(Body(box).IsSleeping());
    // A loose bound that grows with the speed: after this second the box must be below 0.35 at
    // speed 1 and below -0.85 at speed 4.
    EXPECT_LT(box.transform().position().y, 0.75f - 0.4f * GetParam().speed) << "went down with the tile";
    if (GetParam().carried) {
        EXPECT_LT(gap, 0.02f) << "rides on the tile once it caught up";
    }

    // Chosen for the slow tile. It reaches the bottom about 6.8 s after it began to sink, which
    // leaves some 2.2 s of the 9 s for the box to fall freely, about 23 units from near y = -6.
    Run(8.0f);
    EXPECT_FALSE(tile.activeSelf()) << "the tile vanished at the bottom";
    EXPECT_LT(box.transform().position().y, -20.0f) << "and the box fell on";
}

INSTANTIATE_TEST_SUITE_P(Speeds, KinematicTileSinking,
                         ::testing::Values(SinkCase{1.0f, true}, SinkCase{4.0f, false}),
                         [](const auto& info) { return info.param.carried ? "Slowly" : "AtBoardSpeed"; });

class ImpactSpeed : public PhysicsScene, public ::testing::WithParamInterface<float> {};

TEST_P(ImpactSpeed, CollisionReportCarriesTheRelativeSpeedOfTheFall) {
    const float height = GetParam();
    GameObject& floor = Floor();
    auto& floorLog = floor.AddComponent<ContactLog>();
    // With a radius of 0.5 the ball's lowest point starts exactly `height` above the floor's top,
    // so `height` is the distance it falls.
    GameObject& ball = Sphere("ball", glm::vec3(0.0f, 0.5f + height, 0.0f), 0.5f, 2.0f);
    auto& ballLog = ball.AddComponent<ContactLog>();
    // The time of the fall, sqrt(2h / g), and 0.2 s more so that the landing is in the log. For a
    // height of 2 the fall takes about 0.64 s.
    Run(0.2f + std::sqrt(2.0f * height / kGravity));

    // The speed at the end of a free fall, sqrt(2gh): about 6.26 for a height of 2. The checks
    // allow 5 percent either way, as the fall is simulated in steps.
    const float expected = std::sqrt(2.0f * kGravity * height);
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const ContactLog::Hit& onBall = ballLog.collisions[0];
    EXPECT_NEAR(glm::length(onBall.relativeVelocity), expected, 0.05f * expected);
    // Seen from the ball, the other side's velocity counts relative to its own: 0 - (-6.26) is
    // +6.26 for a fall of 2.
    EXPECT_GT(onBall.relativeVelocity.y, 0.0f) << "the floor comes up at the ball";
    EXPECT_EQ(onBall.collider, floor.GetComponent<Collider>());
    EXPECT_EQ(onBall.rigidbody, nullptr) << "the floor is static";
    EXPECT_EQ(onBall.gameObject, &floor);
    EXPECT_NEAR(onBall.normal.y, 1.0f, 1e-3f) << "pointing from the floor to the ball";
    EXPECT_NEAR(onBall.point.y, 0.0f, 0.1f);

    // The same contact from the floor's side: it names the ball, and its normal points the other
    // way.
    const ContactLog::Hit& onFloor = floorLog.collisions[0];
    EXPECT_EQ(onFloor.rigidbody, &Body(ball));
    EXPECT_EQ(onFloor.gameObject, &ball);
    EXPECT_NEAR(glm::length(onFloor.relativeVelocity), expected, 0.05f * expected);
    EXPECT_NEAR(onFloor.normal.y, -1.0f, 1e-3f);

    Run(1.0f);
    EXPECT_EQ(ballLog.collisions.size(), 1u) << "resting contact is not a new one";
}

INSTANTIATE_TEST_SUITE_P(Heights, ImpactSpeed, ::testing::Values(0.5f, 2.0f, 6.0f));

TEST_F(PhysicsWorldTest, ChildCollidersWithoutTheirOwnBodyJoinTheParentBody) {
    Floor();
    GameObject& root = scene.CreateObject("root");
    root.transform().SetPosition(glm::vec3(0.0f, 3.0f, 0.0f));
    // With its rotation frozen the root cannot tip over while it balances on a single sphere.
    root.AddComponent<RigidBody>(1.0f).SetFreezeRotation(true);
    GameObject& foot = scene.CreateObject("foot", &root.transform());
    // The sphere's lowest point is 1 + 0.25 below the root, which gives the resting height of 1.25
    // checked below.
    foot.transform().SetLocalPosition(glm::vec3(0.0f, -1.0f, 0.0f));
    foot.AddComponent<SphereCollider>(0.25f);
    auto& rootLog = root.AddComponent<ContactLog>();
    auto& footLog = foot.AddComponent<ContactLog>();

    Run(2.0f);
    EXPECT_NEAR(root.transform().position().y, 1.25f, 0.02f) << "stands on its child's sphere";
    EXPECT_EQ(footLog.collisions.size(), 1u) << "the collider's object hears the contact";
    EXPECT_EQ(rootLog.collisions.size(), 1u) << "and so does the body's object";
    EXPECT_EQ(foot.GetComponent<Collider>()->attachedRigidbody(), &Body(root));
    // The foot adds no body of its own, and the static floor is not counted.
    EXPECT_EQ(world.bodyCount(), 1);
}

struct LayerCase {
    const char* name;
    bool changeLater;        // ignore only once the body rests
    bool byMovingTheObject;  // put the body on the ignored layer rather than change the matrix
};

class IgnoredLayers : public PhysicsScene, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(IgnoredLayers, NeitherCollideNorTrigger) {
    const LayerCase& c = GetParam();
    world.layers().SetLayerName(8, "Dead");
    const int dead = world.layers().NameToLayer("Dead");
    ASSERT_EQ(dead, 8);
    GameObject& floor = Floor();
    auto& floorLog = floor.AddComponent<ContactLog>();
    // Lies below the floor, so a body that falls through the floor passes the zone too and would
    // be heard if triggers did not heed the layers.
    GameObject& zone = Box("zone", glm::vec3(0.0f, -3.0f, 0.0f), glm::vec3(4.0f, 1.0f, 4.0f));
    zone.GetComponent<Collider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& body = Box("body", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(1.0f), 1.0f);
    // The body starts on "Dead" when the matrix changes, or the matrix is set when the body moves.
    if (c.byMovingTheObject)
        world.layers().IgnoreLayerCollision(dead, 0);
    else
        body.SetLayer(dead);
    // Ignoring takes two halves, a body on layer 8 and a matrix entry for 8 and 0. One half is set
    // up above and changes nothing yet; this adds the other.
    auto apply = [&] {
        if (c.byMovingTheObject)
            body.SetLayer(dead);
        else
            world.layers().IgnoreLayerCollision(dead, 0);
    };
    if (!c.changeLater) apply();
    if (c.changeLater) {
        Run(3.0f);
        ASSERT_NEAR(body.transform().position().y, 0.5f, 0.02f);
        ASSERT_TRUE(Body(body).IsSleeping());
        // The landing on the floor was rightly logged during the wait. Clearing it leaves the
        // check below with what comes after the change.
        floorLog.collisions.clear();
        // The body sleeps at this point, so the change itself has to wake it; a body that slept on
        // would stay at 0.5 and fail the check on its height.
        apply();
    }
    Run(1.5f);
    EXPECT_LT(body.transform().position().y, -5.0f) << "fell through the floor";
    EXPECT_TRUE(floorLog.collisions.empty());
    EXPECT_TRUE(zoneLog.triggers.empty());

    // In every case the body is on layer 8 by now, so lifting the matrix entry alone must bring
    // the floor back for it.
    world.layers().IgnoreLayerCollision(dead, 0, false);
    EXPECT_FALSE(world.layers().GetIgnoreLayerCollision(0, dead));
    Body(body).SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    Body(body).SetVelocity(glm::vec3(0.0f));
    Run(1.5f);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f) << "collides again once allowed";
}

INSTANTIATE_TEST_SUITE_P(Changes, IgnoredLayers,
                         ::testing::Values(LayerCase{"FromTheStart", false, false},
                                           LayerCase{"MatrixChangedWhileResting", true, false},
                                           LayerCase{"LayerChangedWhileResting", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RemovalCase {
    const char* name;
    bool deactivateObject;  // rather than disable the collider
};

class FloorRemoval : public PhysicsScene, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(FloorRemoval, LetsTheSleepingBodyFallAndRestoringItHoldsBodiesAgain) {
    GameObject& floor = Floor();
    GameObject& box = Box("box", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f), 1.0f);
    Run(3.0f);
    // The body has to be asleep before the floor goes: the test is about a removal that wakes what
    // rested there.
    ASSERT_TRUE(Body(box).IsSleeping());

    auto setPresent = [&](bool present) {
        if (GetParam().deactivateObject)
            floor.SetActive(present);
        else
            floor.GetComponent<Collider>()->SetEnabled(present);
    };
    setPresent(false);
    // One second of free fall from 0.5 ends near y = -4.4, well past the bound.
    Run(1.0f);
    EXPECT_LT(box.transform().position().y, -2.0f);

    setPresent(true);
    Body(box).SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    Body(box).SetVelocity(glm::vec3(0.0f));
    Run(1.5f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Ways, FloorRemoval,
                         ::testing::Values(RemovalCase{"ColliderDisabled", false},
                                           RemovalCase{"ObjectDeactivated", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestSolidColliderOnTheMaskedLayers) {
    Floor();
    GameObject& zone = Box("zone", glm::vec3(0.0f, 4.0f, 0.0f), glm::vec3(2.0f));
    zone.GetComponent<Collider>()->SetTrigger(true);
    GameObject& body = Box("body", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(1.0f), 1.0f, true);
    GameObject& hat = scene.CreateObject("hat", &body.transform());
    hat.transform().SetLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    hat.AddComponent<SphereCollider>(0.25f);
    hat.SetLayer(3);

    // No frame has run yet: the ray has to find colliders as soon as they are set up.
    RaycastHit hit;
    // The direction has length 2, yet distances come back in world units. The hat's centre is at 2
    // + 1 = 3 and its top at 3.25, so the hit is 10 - 3.25 = 6.75 away.
    ASSERT_TRUE(world.Raycast(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, -2.0f, 0.0f), 20.0f, hit));
    EXPECT_EQ(hit.collider, hat.GetComponent<Collider>())
        << "the trigger is skipped; a body's child collider is named";
    EXPECT_EQ(hit.rigidbody, &Body(body));
    EXPECT_NEAR(hit.distance, 6.75f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 3.25f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    // The mask has every bit set but the hat's, so the ray goes on to the body's top at 2.5, a
    // distance of 7.5.
    ASSERT_TRUE(
        world.Raycast(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 20.0f, ~(1u << 3), hit));
    EXPECT_EQ(hit.collider, body.GetComponent<Collider>()) << "the hat's layer is masked out";
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    // The ray ends at y = 5, above the hat's top at 3.25.
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 5.0f, hit))
        << "out of reach";
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 50.0f, hit));
}

namespace {
// Tears things down from inside contact callbacks.
class Vandal : public Component {
  public:
    bool destroySelf = false;
    bool deactivateOther = false;
    bool flipKinematic = false;

    void OnCollisionEnter(const Collision& c) override {
        if (deactivateOther) c.gameObject->SetActive(false);
        if (flipKinematic && c.rigidbody) c.rigidbody->SetKinematic(!c.rigidbody->isKinematic());
        // Has to stay last: it destroys the object that owns this component, so no member may be
        // used after it.
        if (destroySelf) scene().DestroyImmediate(&gameObject());
    }
    void OnTriggerEnter(Collider& other) override {
        // Here the flag destroys the object that came in, not the component's own.
        if (destroySelf) scene().DestroyImmediate(&other.gameObject());
    }
};
}  // namespace

TEST_F(PhysicsWorldTest, CallbacksMayDestroyAndDeactivateWhatTheyAreToldAbout) {
    GameObject& floor = Floor();
    floor.AddComponent<Vandal>().flipKinematic = true;
    // Handles rather than pointers, since most of these objects may be destroyed during the run; a
    // handle then tests false.
    std::vector<Handle<GameObject>> selfDestroying, floorBreaking;
    for (int i = 0; i < 3; ++i) {
        GameObject& a = Sphere("a" + std::to_string(i), glm::vec3(i * 2.0f, 1.0f, 0.0f), 0.5f);
        a.AddComponent<Vandal>().destroySelf = true;
        selfDestroying.emplace_back(&a);
        GameObject& b = Sphere("b" + std::to_string(i), glm::vec3(i * 2.0f, 1.0f, 4.0f), 0.5f);
        b.AddComponent<Vandal>().deactivateOther = true;
        floorBreaking.emplace_back(&b);
    }
    GameObject& zone = Box("zone", glm::vec3(0.0f, -3.0f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
    zone.GetComponent<Collider>()->SetTrigger(true);
    zone.AddComponent<Vandal>().destroySelf = true;
    // The balls start half a unit above the floor and land together after about 0.32 s. What they
    // set off there overlaps: some destroy themselves, some switch the floor off, and the floor
    // flips to kinematic those that it hears of.
    Run(2.0f);

    EXPECT_FALSE(floor.activeSelf()) << "a falling ball switched the floor off";
    for (auto& a : selfDestroying)
        EXPECT_FALSE(a) << "destroyed itself on landing";
    // No fixed number is expected, as it hangs on which landings the floor heard before it went.
    // Whatever is left must agree with the world's own count, in which the static floor and zone
    // do not figure.
    int left = 0;
    for (auto& b : floorBreaking) {
        if (!b) continue;
        ++left;
        EXPECT_TRUE(Body(*b).isKinematic()) << "only a ball the floor made kinematic is left, hovering";
    }
    EXPECT_EQ(world.bodyCount(), left) << "the others fell into the zone, which destroyed them";
}

TEST_F(PhysicsWorldTest, SceneMayEndWithEverythingStillSimulated) {
    auto other = std::make_unique<Scene>("other");
    PhysicsWorld& w = other->System<PhysicsWorld>();
    GameObject& floor = other->CreateObject("floor");
    floor.AddComponent<BoxCollider>(glm::vec3(10.0f, 1.0f, 10.0f));
    GameObject& zone = other->CreateObject("zone");
    // With a radius of 2 the zone reaches over the lower balls, so trigger overlaps are live along
    // with the bodies when the scene ends.
    zone.AddComponent<SphereCollider>(2.0f).SetTrigger(true);
    for (int i = 0; i < 4; ++i) {
        GameObject& o = other->CreateObject("ball");
        o.transform().SetPosition(glm::vec3(0.0f, 1.0f + i, 0.0f));
        o.AddComponent<RigidBody>();
        o.AddComponent<SphereCollider>(0.4f);
    }
    for (int i = 0; i < 30; ++i)
        other->Frame(kFrame);
    EXPECT_EQ(w.bodyCount(), 4);
    // Destroys the scene with four bodies still in its world. `w` refers into that scene and must
    // not be used from here on.
    other.reset();
}

namespace {
/// Every body of a falling pile after every frame: position, rotation, linear and angular velocity.
std::vector<glm::vec4> RunPile(unsigned seed) {
    // Seeding comes before the first draw, and each call builds a scene of its own, so nothing
    // carries over from one run to the next.
    Random::InitState(seed);
    Scene scene;
    GameObject& floor = scene.CreateObject("floor");
    floor.transform().SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>(glm::vec3(20.0f, 1.0f, 20.0f));
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject& o = scene.CreateObject("piece");
        o.transform().SetPosition(
            glm::vec3(Random::Range(-1.0f, 1.0f), 1.0f + i * 0.8f, Random::Range(-1.0f, 1.0f)));
        o.transform().SetEulerAngles(glm::vec3(0.0f, Random::Range(0.0f, 90.0f), 0.0f));
        bodies.push_back(&o.AddComponent<RigidBody>(Random::Range(0.5f, 2.0f)));
        // Odd pieces are boxes, even ones capsules. For the even numbers i % 3 runs 0, 2, 1, 0, 2,
        // 1, so the capsules lie along all three axes.
        if (i % 2)
            o.AddComponent<BoxCollider>(glm::vec3(0.6f));
        else
            o.AddComponent<CapsuleCollider>(0.25f, 1.0f, i % 3);
    }
    std::vector<glm::vec4> out;
    for (int i = 0; i < 120; ++i) {
        scene.Frame(kFrame);
        // The order of these loops and of the four values is what the test below relies on when it
        // turns an index back into frame, body and value. The whole list has 120 * 12 * 4 = 5760
        // entries.
        for (const RigidBody* body : bodies) {
            const glm::quat q = body->rotation();
            out.emplace_back(body->position(), 0.0f);
            out.emplace_back(q.x, q.y, q.z, q.w);
            out.emplace_back(body->velocity(), 0.0f);
            out.emplace_back(body->angularVelocity(), 0.0f);
        }
    }
    return out;
}
}  // namespace

TEST(PhysicsDeterminism, SameInputsGiveIdenticalPosesAndSpeedsEveryFrame) {
    const std::vector<glm::vec4> first = RunPile(7);
    const std::vector<glm::vec4> second = RunPile(7);
    // The values are compared exactly, with no tolerance. Index 100, for example, is reported as
    // frame 100 / 48 + 1 = 3, body 25 % 12 = 1 and value 0, a position.
    ASSERT_EQ(first.size(), second.size());
    // Four values a body, twelve bodies a frame; the first that differs is the one reported.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i / 48 + 1 << ", body " << i / 4 % 12 << ", value "
                                       << i % 4 << " (position, rotation, velocity, angular velocity)";
    EXPECT_NE(first, RunPile(8)) << "the seed matters, so the comparison means something";
}
