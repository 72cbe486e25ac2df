/*
 * Drives RagdollSwitch through going limp, getting up and changing its look, once on the player's
 * figure and once on a rival's. Each case spawns its figure in a fresh world and works on the
 * switch found there, whose lists of colliders, bodies and bone pairs were filled by the figure's
 * builder. The shared checks read the engine components directly, so they test the effect on the
 * figure and not a flag of the switch.
 */
#include "game/characters/RagdollSwitch.h"

#include <gtest/gtest.h>

#include "game/characters/TestFigures.h"

using figures::World;

namespace {

/// The player and a rival go limp and stand again through the same switch; the table says what
/// each of them expects of it.
struct Case {
    // Names the case in failure messages.
    const char* who;
    RagdollSwitch& (*spawn)(World&);
    /// Getting up shows the model again by itself (a rival); the player's reset does it instead.
    bool modelBackOnGettingUp;
};

RagdollSwitch& SpawnPlayer(World& w) {
    return *w.SpawnPlayer(w.TileTop(1, 1)).ragdollSwitch;
}

RagdollSwitch& SpawnRival(World& w) {
    return *w.SpawnRival(w.TileTop(1, 1)).ragdollSwitch;
}

const Case kCases[] = {{"player", &SpawnPlayer, false}, {"rival", &SpawnRival, true}};

// The standing parts and the limb parts must be in opposite states: `on` means limbs collide and
// move freely while the standing colliders and the animator are off.
void ExpectLimp(const RagdollSwitch& limp, bool on) {
    for (const tf::Collider* c : limp.standingColliders)
        EXPECT_EQ(c->enabled(), !on) << "a standing collider";
    for (const tf::Collider* c : limp.limbColliders)
        EXPECT_EQ(c->enabled(), on) << "a limb's collider";
    for (const tf::RigidBody* b : limp.limbBodies)
        EXPECT_EQ(b->isKinematic(), !on) << "a limb's body";
    EXPECT_EQ(limp.animator->enabled(), !on);
    // The root body stays dynamic in both states, so it is checked without regard to `on`.
    EXPECT_FALSE(limp.body->isKinematic());
}

}  // namespace

TEST(RagdollSwitch, GoesLimpInTheModelsPoseAndStandsAgain) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.who);
        World world;
        RagdollSwitch& limp = c.spawn(world);
        // Gives the figure time to start and settle before its pose is compared.
        world.Seconds(0.5f);
        ASSERT_FALSE(limp.poseFrom.empty());
        ASSERT_EQ(limp.poseFrom.size(), limp.poseTo.size());
        // A pose the ragdoll does not have yet.
        limp.poseFrom.back()->SetLocalRotation(tf::YawDegrees(40.0f));

        limp.RagdollModeOn();
        EXPECT_FALSE(limp.model->activeSelf());
        EXPECT_TRUE(limp.ragdoll->activeSelf());
        ExpectLimp(limp, true);
        // Compared before another frame runs, because physics would then pull the limp bones away
        // from the copied pose.
        for (size_t i = 0; i < limp.poseFrom.size(); ++i) {
            EXPECT_LT(glm::distance(limp.poseTo[i]->position(), limp.poseFrom[i]->position()), 1e-4f) << i;
            EXPECT_LT(tf::AngleDegrees(limp.poseTo[i]->rotation(), limp.poseFrom[i]->rotation()), 0.01f) << i;
        }

        world.Seconds(0.5f);
        // Read before getting up, as the place where a rival's model has to reappear.
        const glm::vec3 lies = limp.ragdoll->transform().position();
        limp.RagdollModeOff();
        ExpectLimp(limp, false);
        EXPECT_EQ(limp.model->activeSelf(), c.modelBackOnGettingUp);
        // Exactly one of the two copies shows: the rival swaps back to its model at once, while
        // the player's ragdoll stays visible.
        EXPECT_EQ(limp.ragdoll->activeSelf(), !c.modelBackOnGettingUp);
        if (c.modelBackOnGettingUp) {
            EXPECT_EQ(limp.model->transform().position(), lies);
        }
    }
}

TEST(RagdollSwitch, TheTestLookReachesEveryRendererOfBothCopies) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.who);
        World world;
        RagdollSwitch& limp = c.spawn(world);
        // Gathered from the hierarchy, inactive objects included, and not from the switch's own
        // list, so a renderer missing from that list would be noticed.
        const auto all = limp.gameObject().GetComponentsInChildren<tf::MeshRenderer>(true);
        ASSERT_FALSE(all.empty());
        limp.ApplyLook(true);
        for (const tf::MeshRenderer* r : all) {
            EXPECT_FALSE(r->castShadows) << r->gameObject().name();
            EXPECT_FALSE(r->receiveShadows) << r->gameObject().name();
            // The player's body renderer is given an additional material by its builder, which the
            // test look has to take away.
            EXPECT_LE(r->materials.size(), 1u) << r->gameObject().name();
        }
        limp.ApplyLook(false);
        for (const tf::MeshRenderer* r : all)
            EXPECT_TRUE(r->castShadows && r->receiveShadows) << r->gameObject().name();
    }
}
