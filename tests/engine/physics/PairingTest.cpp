// Which colliders meet: the pairing rule case by case, and the rules seen from the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PhysicsScene.h"
#include "engine/physics/PhysicsPairing.h"

using namespace tf;
using namespace tf::physics_detail;
using namespace physics_test;

namespace {

constexpr int kDead = 8;  // a layer that ignores the default layer in the table below

struct PairCase {
    const char* name;
    PairSide a;
    PairSide b;
    bool pairs;
};

// Two bodies (addresses stand in for the world's records) and no body for static colliders.
const int kBodyX = 0;
const int kBodyY = 0;
const void* const x = &kBodyX;
const void* const y = &kBodyY;

PairSide Solid(const void* body, Motion motion, int layer = 0) {
    return PairSide{body, motion, layer, false};
}
PairSide Trigger(const void* body, Motion motion, int layer = 0) {
    return PairSide{body, motion, layer, true};
}
PairSide Shapeless(const void* body, Motion motion) {
    return PairSide{body, motion, 0, false, true};
}

class PairingRule : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairingRule, DecidesTheSameEitherWayRound) {
    const PairCase& c = GetParam();
    PhysicsLayers layers;
    layers.IgnoreLayerCollision(kDead, 0);
    EXPECT_EQ(ShouldPair(c.a, c.b, layers), c.pairs);
    EXPECT_EQ(ShouldPair(c.b, c.a, layers), c.pairs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairingRule,
    ::testing::Values(
        // One body never meets itself: its shape and the triggers it carries.
        PairCase{"BodyAndItsOwnTrigger", Solid(x, Motion::Dynamic), Trigger(x, Motion::Dynamic), false},
        PairCase{"TwoTriggersOfOneBody", Trigger(x, Motion::Dynamic), Trigger(x, Motion::Dynamic), false},
        PairCase{"TriggersOfOneKinematicBody", Trigger(x, Motion::Kinematic), Trigger(x, Motion::Kinematic),
                 false},
        // A body whose colliders are all off has nothing to meet anything with.
        PairCase{"ShapelessKinematicAndDynamic", Shapeless(x, Motion::Kinematic), Solid(y, Motion::Dynamic),
                 false},
        PairCase{"ShapelessDynamicAndStatic", Shapeless(x, Motion::Dynamic), Solid(nullptr, Motion::Static),
                 false},
        PairCase{"ShapelessAndTrigger", Shapeless(x, Motion::Kinematic), Trigger(y, Motion::Dynamic), false},
        // Solids meet when one of them moves by the physics.
        PairCase{"DynamicAndStatic", Solid(x, Motion::Dynamic), Solid(nullptr, Motion::Static), true},
        PairCase{"DynamicAndKinematic", Solid(x, Motion::Dynamic), Solid(y, Motion::Kinematic), true},
        PairCase{"TwoDynamic", Solid(x, Motion::Dynamic), Solid(y, Motion::Dynamic), true},
        PairCase{"KinematicAndStatic", Solid(x, Motion::Kinematic), Solid(nullptr, Motion::Static), false},
        PairCase{"TwoKinematic", Solid(x, Motion::Kinematic), Solid(y, Motion::Kinematic), false},
        PairCase{"TwoStatic", Solid(nullptr, Motion::Static), Solid(nullptr, Motion::Static), false},
        // A trigger meets anything but when both sides stand still for good.
        PairCase{"StaticTriggerAndDynamic", Trigger(nullptr, Motion::Static), Solid(x, Motion::Dynamic),
                 true},
        PairCase{"StaticTriggerAndKinematic", Trigger(nullptr, Motion::Static), Solid(x, Motion::Kinematic),
                 true},
        PairCase{"KinematicTriggerAndStatic", Trigger(x, Motion::Kinematic), Solid(nullptr, Motion::Static),
                 true},
        PairCase{"KinematicTriggerAndStaticTrigger", Trigger(x, Motion::Kinematic),
                 Trigger(nullptr, Motion::Static), true},
        PairCase{"StaticTriggerAndStatic", Trigger(nullptr, Motion::Static), Solid(nullptr, Motion::Static),
                 false},
        PairCase{"TwoStaticTriggers", Trigger(nullptr, Motion::Static), Trigger(nullptr, Motion::Static),
                 false},
        // The layer matrix has the last word.
        PairCase{"DynamicOnAnIgnoredLayer", Solid(x, Motion::Dynamic, kDead), Solid(y, Motion::Dynamic),
                 false},
        PairCase{"TriggerOnAnIgnoredLayer", Trigger(nullptr, Motion::Static, kDead),
                 Solid(x, Motion::Dynamic), false},
        PairCase{"BothOnTheIgnoringLayer", Solid(x, Motion::Dynamic, kDead), Solid(y, Motion::Dynamic, kDead),
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

class PairingTest : public PhysicsScene {
  protected:
    /// A trigger on a child of `parent`, centred on it.
    GameObject& Sensor(const std::string& name, GameObject& parent, float radius) {
        GameObject& o = scene.CreateObject(name, &parent.transform());
        o.AddComponent<SphereCollider>(radius).SetTrigger(true);
        return o;
    }
};

bool Heard(const ContactLog& log, const Collider* collider) {
    return std::find(log.triggers.begin(), log.triggers.end(), collider) != log.triggers.end();
}

}  // namespace

// A ragdoll's bones carry triggers that overlap its own shape: they hear the floor, never the body
// they ride on or each other.
TEST_F(PairingTest, ABodysTriggersHearTheWorldButNeverTheirOwnBody) {
    GameObject& floor = Floor();
    auto& floorLog = floor.AddComponent<ContactLog>();
    GameObject& body = Box("body", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f), 1.0f);
    auto& bodyLog = body.AddComponent<ContactLog>();
    GameObject& inner = Sensor("inner", body, 0.7f);
    auto& innerLog = inner.AddComponent<ContactLog>();
    GameObject& outer = Sensor("outer", body, 0.9f);
    auto& outerLog = outer.AddComponent<ContactLog>();
    Run(0.5f);

    const Collider* floorCollider = floor.GetComponent<Collider>();
    for (const ContactLog* log : {&bodyLog, &innerLog, &outerLog}) {
        SCOPED_TRACE(log->gameObject().name());
        EXPECT_TRUE(Heard(*log, floorCollider)) << "the triggers reach down into the floor";
        EXPECT_TRUE(std::all_of(log->triggers.begin(), log->triggers.end(),
                                [&](const Collider* c) { return c == floorCollider; }))
            << "heard " << log->triggers.size() << " triggers, some of its own body";
    }
    EXPECT_TRUE(Heard(floorLog, inner.GetComponent<Collider>()));
    EXPECT_TRUE(Heard(floorLog, outer.GetComponent<Collider>()));
}

// A trigger put on a body while it sleeps sleeps with it, and once the body wakes and moves the
// trigger moves and meets what it comes to.
TEST_F(PairingTest, ATriggerAddedToASleepingBodyWakesWithIt) {
    Floor();
    GameObject& post = Box("post", glm::vec3(3.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    GameObject& body = Box("body", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f), 1.0f);
    Run(3.0f);
    ASSERT_TRUE(Body(body).IsSleeping());
    GameObject& sensor = Sensor("sensor", body, 0.9f);
    auto& sensorLog = sensor.AddComponent<ContactLog>();
    scene.Frame(kFrame);
    ASSERT_TRUE(Body(body).IsSleeping()) << "a trigger of its own wakes nothing";

    // Near enough for the sensor to reach into the post, not for the body to touch it.
    Body(body).SetPosition(glm::vec3(1.8f, 0.5f, 0.0f));
    Run(0.25f);
    EXPECT_TRUE(Heard(sensorLog, post.GetComponent<Collider>()));
}

// Tiles are kinematic and the board's walls static: moved through each other they stay silent,
// and only what the physics moves reports collisions.
TEST_F(PairingTest, KinematicBodiesMeetNoStaticOrKinematicSolid) {
    GameObject& wall = Box("wall", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    auto& wallLog = wall.AddComponent<ContactLog>();
    GameObject& tile = Box("tile", glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(1.0f), 0.0f, true);
    auto& tileLog = tile.AddComponent<ContactLog>();
    GameObject& sweeper = Box("sweeper", glm::vec3(0.0f), glm::vec3(1.0f), 0.0f, true);
    auto& sweeperLog = sweeper.AddComponent<ContactLog>();
    for (int i = 0; i < 80; ++i) {
        sweeper.transform().Translate(glm::vec3(0.1f, 0.0f, 0.0f));
        scene.Frame(kFrame);
    }
    ASSERT_GT(sweeper.transform().position().x, 7.0f) << "swept through both";
    EXPECT_TRUE(sweeperLog.collisions.empty());
    EXPECT_TRUE(wallLog.collisions.empty());
    EXPECT_TRUE(tileLog.collisions.empty());
}

// A trigger hears what comes into it, not what only passes within a hair of its edge.
TEST_F(PairingTest, ATriggerHearsWhatEntersNotWhatPassesClose) {
    GameObject& zone = Box("zone", glm::vec3(0.0f), glm::vec3(2.0f));
    zone.GetComponent<Collider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    struct Pass {
        float gap;  // metres between the ball's bottom and the zone's top
        size_t heard;
    };
    for (const Pass& pass : {Pass{0.005f, 0u}, Pass{-0.05f, 1u}}) {
        SCOPED_TRACE("gap " + std::to_string(pass.gap));
        zoneLog.triggers.clear();
        GameObject& ball = scene.CreateObject("ball");
        ball.transform().SetPosition(glm::vec3(-3.0f, 1.0f + 0.25f + pass.gap, 0.0f));
        ball.AddComponent<RigidBody>(1.0f, true);
        ball.AddComponent<SphereCollider>(0.25f);
        for (int i = 0; i < 60; ++i) {
            ball.transform().Translate(glm::vec3(0.1f, 0.0f, 0.0f));
            scene.Frame(kFrame);
        }
        EXPECT_EQ(zoneLog.triggers.size(), pass.heard);
        scene.Destroy(&ball);
        scene.Frame(kFrame);
    }
}
