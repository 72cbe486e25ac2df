/*
 * Simulates a small game world frame by frame and checks how a rival wanders, answers the step and
 * reveal events, turns and runs, sounds, gets knocked down and dies. Each test builds a fresh
 * World, either directly or through Wandering, which skips the opening half second, or Exact,
 * which pins the rival at a measured distance from its goal. Random choices are checked by replay:
 * seed the generator, let the rival choose, seed it again and make the same draws in the same
 * order. Time runs at 60 frames per second.
 */
#include "game/characters/EnemyBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/log/Log.h"
#include "game/characters/TestFigures.h"

using figures::World;

namespace {

// Distance on the ground plane. Height is dropped, so a body standing on a tile can be compared
// with the tile's own position.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

bool IsTileCentre(const World& w, const glm::vec3& p) {
    for (const tf::Handle<CubeObject>& tile : w.ground->cubeObjects)
        if (Horizontal(tile->transform().position(), p) < 1e-4f) return true;
    return false;
}

/// The draws a rival makes for a goal, replayed from the same seed: the goal as the board gives it
/// (`pick`), then the two offsets of up to a tenth of a tile edge.
glm::vec3 WithOffset(const World& w, glm::vec3 goal) {
    // The x draw must come before the z draw, and the draws for the pick before both, or the
    // replay takes other numbers from the stream. With a size of 2, a draw of 0.2 shifts the goal
    // by 0.2 * 2 * 0.5 = 0.2.
    const float r1 = tf::Random::Range(-0.2f, 0.2f);
    goal.x += r1 * w.ground->size * 0.5f;
    const float r2 = tf::Random::Range(-0.2f, 0.2f);
    goal.z += r2 * w.ground->size * 0.5f;
    return goal;
}

/// A rival on the middle tile, past its first half second (so it is wandering).
struct Wandering {
    World world;
    EnemyBase* rival = nullptr;
    explicit Wandering(int level = 2) : world(level) {
        if (level == 1) world.ground->SetTextures();
        rival = &world.SpawnRival(world.TileTop(1, 1));
        // 0.6 s is past the half second of standing but still short of the first full second,
        // during which the footsteps are disabled.
        world.Seconds(0.6f);
    }
};

}  // namespace

TEST(EnemyBase, StandsForHalfASecondThenWandersFromTileCentreToTileCentre) {
    World world;
    EnemyBase& rival = world.SpawnRival(world.TileTop(1, 1));
    world.Frames(1);
    // Seeded before the wait so that the rival's first goal comes from the start of this stream.
    // The replay below matches only if nothing else draws a number in between.
    tf::Random::InitState(31);
    // One frame plus 0.45 s is about 0.467 s, just inside the half second; the 0.1 s below brings
    // it to about 0.567 s.
    world.Seconds(0.45f);
    EXPECT_FALSE(rival.isMovingRandom());
    EXPECT_LT(Horizontal(rival.transform().position(), world.TileTop(1, 1)), 1e-3f);
    world.Seconds(0.1f);
    ASSERT_TRUE(rival.isMovingRandom());
    tf::Random::InitState(31);
    const glm::vec3 first = world.ground->GetRandomPositionInBoard();
    // A first goal on the rival's own tile would count as reached at once, and the rival could
    // already hold its second goal when the two are compared.
    ASSERT_GT(Horizontal(first, world.TileTop(1, 1)), 0.2f) << "pick a seed whose first goal is another tile";
    EXPECT_FLOAT_EQ(rival.wanderGoal().x, first.x);
    EXPECT_FLOAT_EQ(rival.wanderGoal().z, first.z);

    // On a later level it goes from goal to goal without resting, every goal a tile centre.
    int goals = 0;
    glm::vec3 goal = rival.wanderGoal();
    // 600 frames are ten seconds. The previous goal is kept so that, when the goal changes, the
    // body can be shown to have come within 0.2 of it.
    for (int i = 0; i < 600; ++i) {
        world.Frames(1);
        EXPECT_FALSE(rival.isResting());
        if (Horizontal(rival.wanderGoal(), goal) > 1e-4f) {
            EXPECT_LT(Horizontal(rival.rbd->position(), goal), 0.2f);
            goal = rival.wanderGoal();
            EXPECT_TRUE(IsTileCentre(world, goal));
            ++goals;
        }
    }
    // The checks inside the loop run only when the goal changes, so this makes sure that they ran.
    EXPECT_GE(goals, 3);
    EXPECT_FALSE(rival.isDead);
}

TEST(EnemyBase, ANewStepOnALaterLevelPicksATileCentreAndStopsTheRunToTheTarget) {
    Wandering w;
    w.world.ground->SetTextures();
    w.world.ground->SetTargetEmoji();
    // Setting the target has already sent the rival running, so the step event below has a run to
    // cancel.
    ASSERT_TRUE(w.rival->isMoving());
    tf::Random::InitState(5);
    GameMaster::OnNotifyEnemyNewStep.Raise();
    tf::Random::InitState(5);
    const glm::vec3 expected = w.world.ground->GetRandomPositionInBoard();
    EXPECT_TRUE(w.rival->isMovingRandom());
    EXPECT_FALSE(w.rival->isMoving());
    // Exact equality, because on a later level the goal of a step gets no offset, unlike the goal
    // of a reveal.
    EXPECT_EQ(w.rival->wanderGoal(), expected);
}

TEST(EnemyBase, ARevealSendsItToOneOfTheTargetTilesWithASmallOffset) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Wandering w;
        auto& tiles = w.world.ground->cubeObjects;
        const std::vector<CubeObject*> targets = {tiles[0].get(), tiles[5].get(), tiles[7].get()};
        tf::Random::InitState(seed);
        GameMaster::OnNotifyEnemyMove.Raise(targets);
        tf::Random::InitState(seed);
        // The index 0, 1 or 2 is drawn first and the two offsets after it, the order in which the
        // rival draws them.
        const int k = tf::Random::Range(0, 3);
        const glm::vec3 expected =
            WithOffset(w.world, targets[static_cast<size_t>(k)]->transform().position());
        EXPECT_TRUE(w.rival->isMoving());
        EXPECT_FALSE(w.rival->isMovingRandom());
        EXPECT_FLOAT_EQ(w.rival->goal().x, expected.x);
        EXPECT_FLOAT_EQ(w.rival->goal().z, expected.z);
        EXPECT_FLOAT_EQ(w.rival->goal().y, w.rival->transform().position().y);
        const glm::vec3 tile = targets[static_cast<size_t>(k)]->transform().position();
        // A bound that does not depend on the replay: each axis may be off by a tenth of the tile
        // edge, plus 1e-5 for rounding.
        EXPECT_LE(std::abs(w.rival->goal().x - tile.x), 0.2f * w.world.ground->size * 0.5f + 1e-5f);
        EXPECT_LE(std::abs(w.rival->goal().z - tile.z), 0.2f * w.world.ground->size * 0.5f + 1e-5f);

        // It runs there and stands, "velocity" 0, until the next event.
        w.world.Seconds(4.0f);
        EXPECT_LT(Horizontal(w.rival->rbd->position(), w.rival->goal()), 0.2f);
        EXPECT_FLOAT_EQ(w.rival->animator->GetFloat("velocity"), 0.0f);
        EXPECT_FALSE(w.rival->footsteps()->isPlaying());
        const glm::vec3 standing = w.rival->rbd->position();
        w.world.Seconds(1.0f);
        EXPECT_LT(Horizontal(w.rival->rbd->position(), standing), 1e-3f);
    }
}

TEST(EnemyBase, AnEmptyRevealSendsItToARandomTileCentreWithTheOffset) {
    Wandering w;
    tf::Random::InitState(12);
    GameMaster::OnNotifyEnemyMove.Raise({});
    tf::Random::InitState(12);
    // The argument is evaluated before the body of WithOffset runs, so the pick takes its draws
    // ahead of the two offsets.
    const glm::vec3 expected = WithOffset(w.world, w.world.ground->GetRandomPositionInBoard());
    EXPECT_TRUE(w.rival->isMoving());
    EXPECT_FLOAT_EQ(w.rival->goal().x, expected.x);
    EXPECT_FLOAT_EQ(w.rival->goal().z, expected.z);
}

TEST(EnemyBase, OnTheTutorialBothEventsAimAtAWrongTile) {
    Wandering w(1);
    GroundGenerate& ground = *w.world.ground;
    ASSERT_EQ(ground.idTarget, 2);
    for (std::uint32_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE(seed);
        // A new step: a wrong tile with the small offset.
        tf::Random::InitState(seed);
        GameMaster::OnNotifyEnemyNewStep.Raise();
        tf::Random::InitState(seed);
        const tf::Transform* wrong = ground.GetRandomWrongPos(ground.idTarget);
        ASSERT_NE(wrong, nullptr);
        EXPECT_NE(wrong->gameObject().GetComponent<CubeObject>()->id, ground.idTarget);
        const glm::vec3 step = WithOffset(w.world, wrong->position());
        EXPECT_FLOAT_EQ(w.rival->wanderGoal().x, step.x);
        EXPECT_FLOAT_EQ(w.rival->wanderGoal().z, step.z);
        EXPECT_TRUE(w.rival->isMovingRandom());

        // A reveal: a wrong tile exactly, whatever the list says.
        tf::Random::InitState(seed);
        GameMaster::OnNotifyEnemyMove.Raise({ground.cubeObjects[7].get()});
        tf::Random::InitState(seed);
        const tf::Transform* revealed = ground.GetRandomWrongPos(ground.idTarget);
        EXPECT_FLOAT_EQ(w.rival->goal().x, revealed->position().x);
        EXPECT_FLOAT_EQ(w.rival->goal().z, revealed->position().z);
        EXPECT_TRUE(w.rival->isMoving());
    }
    // With no wrong tile left, a reveal picks a random tile centre with no offset.
    for (const tf::Handle<CubeObject>& tile : ground.cubeObjects)
        tile->id = ground.idTarget;
    tf::Random::InitState(40);
    GameMaster::OnNotifyEnemyMove.Raise({});
    tf::Random::InitState(40);
    // The replay asks for a random centre straight away, so it matches only if the vain search for
    // a wrong tile used up no draw.
    const glm::vec3 centre = ground.GetRandomPositionInBoard();
    EXPECT_FLOAT_EQ(w.rival->goal().x, centre.x);
    EXPECT_FLOAT_EQ(w.rival->goal().z, centre.z);
}

TEST(EnemyBase, OnTheTutorialItRestsOneAndAHalfSecondsAtEachWanderGoal) {
    Wandering w(1);
    EnemyBase& rival = *w.rival;
    tf::Random::InitState(3);
    // The cap of 600 frames makes a rival that never rests fail the assert below instead of
    // hanging the test.
    for (int i = 0; i < 600 && !rival.isResting(); ++i)
        w.world.Frames(1);
    ASSERT_TRUE(rival.isResting());
    EXPECT_FLOAT_EQ(rival.animator->GetFloat("velocity"), 0.0f);
    // The next goal is already chosen: a tile centre (another one, for this seed).
    EXPECT_TRUE(IsTileCentre(w.world, rival.wanderGoal()));
    // The next goal has to lie well outside the 0.2 stopping distance, or standing still below
    // would say nothing about resting.
    ASSERT_GT(Horizontal(rival.wanderGoal(), rival.rbd->position()), 0.5f);
    const glm::vec3 resting = rival.rbd->position();
    // 1.45 s is just short of the rest; the extra 0.1 s below ends at 1.55 s, just past it.
    w.world.Seconds(1.45f);
    EXPECT_TRUE(rival.isResting());
    EXPECT_LT(Horizontal(rival.rbd->position(), resting), 1e-3f);
    w.world.Seconds(0.1f);
    EXPECT_FALSE(rival.isResting());
}

namespace {

/// A rival whose body is held kinematic, so its place is exact, heading for tile (1, 1) on the
/// tutorial board (the only wrong tile left) from `from`.
struct Exact {
    // Level 1, because there a reveal aims at a wrong tile exactly, while a later level would add
    // a random offset to the goal.
    World world{1};
    EnemyBase* rival = nullptr;
    glm::vec3 goal{0.0f};
    Exact(const glm::vec3& offset, float speed) {
        world.ground->SetTextures();
        for (const tf::Handle<CubeObject>& tile : world.ground->cubeObjects)
            tile->id = world.ground->idTarget;
        // The value matters only in that it differs from the target id. With a single wrong tile
        // left, the random search has one possible answer and needs no seed.
        world.ground->cubeObjects[4]->id = -10;
        goal = world.ground->cubeObjects[4]->transform().position();
        rival = &world.SpawnRival(world.TileTop(1, 1) + offset);
        rival->speed = speed;
        world.Frames(1);
        rival->rbd->SetKinematic(true);
        world.Seconds(0.6f);
        GameMaster::OnNotifyEnemyMove.Raise({});
        // Measured from the goal itself, so the distance on the ground is the offset. It is set
        // after the wait, so a move made during the wait does not change the starting place.
        const glm::vec3 start(goal.x + offset.x, rival->transform().position().y, goal.z + offset.z);
        // The new place shows after the next frame, so the tests step one frame before they read
        // the position.
        rival->rbd->MovePosition(start);
        // Facing +x, a quarter turn away from every run these tests make.
        rival->transform().SetRotation(tf::LookRotation(glm::vec3(1.0f, 0.0f, 0.0f)));
    }
};

}  // namespace

TEST(EnemyBase, ExactlyTwoTenthsFromItsGoalItStillRunsJustInsideItStops) {
    struct Case {
        float offset;
        bool runs;
    };
    // The stopping rule is strict: a distance below 0.2 stops the rival, 0.2 itself does not. The
    // case of -0.2 shows that the side it comes from makes no difference.
    for (const Case c : {Case{0.2f, true}, Case{0.19f, false}, Case{-0.2f, true}, Case{0.1999f, false}}) {
        SCOPED_TRACE(c.offset);
        Exact e(glm::vec3(c.offset, 0.0f, 0.0f), 3.0f);
        e.world.Frames(1);
        ASSERT_FLOAT_EQ(e.rival->transform().position().x, e.goal.x + c.offset);
        // The first frame shows the decision, as a "velocity" of 1 or 0; the step that follows
        // from it is measured over the next frame.
        EXPECT_FLOAT_EQ(e.rival->animator->GetFloat("velocity"), c.runs ? 1.0f : 0.0f);
        e.world.Frames(1);
        const float moved = std::abs(e.rival->transform().position().x - (e.goal.x + c.offset));
        // At 3 units per second one frame of 1/60 s covers 0.05 units. A rival that has stopped
        // must not creep at all.
        EXPECT_NEAR(moved, c.runs ? 3.0f / 60.0f : 0.0f, 1e-5f);
    }
}

TEST(EnemyBase, AtOneUnitPerFrameOrMoreItMovesExactlyOneUnitAndFacesItsRun) {
    // 60 / 60 is exactly one unit per frame, while 200 / 60 would be about 3.33 and so shows the
    // step being held to 1. Starting 3 units away keeps the rival outside its stopping distance
    // after that step.
    for (float speed : {60.0f, 200.0f}) {
        SCOPED_TRACE(speed);
        Exact e(glm::vec3(0.0f, 0.0f, 3.0f), speed);
        e.world.Frames(1);
        const glm::vec3 from = e.rival->transform().position();
        // The goal lies towards -z from the start. At these speeds the whole quarter turn is done
        // within the first frame.
        EXPECT_NEAR(tf::AngleDegrees(e.rival->transform().rotation(), tf::LookRotation(glm::vec3(0, 0, -1))),
                    0.0f, 1e-2f);
        e.world.Frames(1);
        const glm::vec3 to = e.rival->transform().position();
        EXPECT_NEAR(from.z - to.z, 1.0f, 1e-5f);
        EXPECT_NEAR(to.x, from.x, 1e-6f);
    }
    // A slow rival turns part of the way per frame, a faster one further.
    float turned[2];
    for (int i = 0; i < 2; ++i) {
        Exact e(glm::vec3(0.0f, 0.0f, 1.0f), i == 0 ? 3.0f : 6.0f);
        const glm::quat before = e.rival->transform().rotation();
        const float away = tf::AngleDegrees(before, tf::LookRotation(glm::vec3(0, 0, -1)));
        e.world.Frames(1);
        turned[i] = tf::AngleDegrees(before, e.rival->transform().rotation());
        EXPECT_GT(turned[i], 0.0f);
        EXPECT_LT(turned[i], away);
    }
    // Twice the speed must turn it clearly further in one frame; a factor of 1.5 asks for less
    // than an exact doubling.
    EXPECT_GT(turned[1], turned[0] * 1.5f);
}

TEST(EnemyBase, ADeadRivalIgnoresBothEvents) {
    Wandering w;
    // Set directly instead of through the death zone, so the flag alone has to be enough to refuse
    // the events.
    w.rival->isDead = true;
    w.world.Frames(1);  // the move asked for while it lived
    const glm::vec3 wander = w.rival->wanderGoal();
    const glm::vec3 goal = w.rival->goal();
    GameMaster::OnNotifyEnemyMove.Raise({w.world.ground->cubeObjects[0].get()});
    GameMaster::OnNotifyEnemyNewStep.Raise();
    EXPECT_TRUE(w.rival->isMovingRandom());
    EXPECT_FALSE(w.rival->isMoving());
    EXPECT_EQ(w.rival->wanderGoal(), wander);
    EXPECT_EQ(w.rival->goal(), goal);
    const glm::vec3 at = w.rival->rbd->position();
    w.world.Seconds(1.0f);
    EXPECT_LT(Horizontal(w.rival->rbd->position(), at), 1e-3f);
}

TEST(EnemyBase, FootstepsFollowIsOnSoundAndTheSoundSetting) {
    Wandering w;
    // Counts frames over a stretch instead of testing one instant. The checks accept 50 playing
    // frames out of 60, which allows short gaps, but demand exactly 0 when the steps are silenced.
    auto playingFrames = [&](int frames) {
        int playing = 0;
        for (int i = 0; i < frames; ++i) {
            w.world.Frames(1);
            playing += w.rival->footsteps()->isPlaying() ? 1 : 0;
        }
        return playing;
    };
    // Silent for its first second: the source is disabled.
    EXPECT_FALSE(w.rival->footsteps()->enabled());
    // Starting from 0.6 s, 20 frames end at about 0.93 s, still within the silence; the half
    // second after them ends at about 1.43 s.
    EXPECT_EQ(playingFrames(20), 0);
    w.world.Seconds(0.5f);
    EXPECT_TRUE(w.rival->footsteps()->enabled());
    EXPECT_FLOAT_EQ(w.rival->footsteps()->volume(), 0.6f);
    EXPECT_GE(playingFrames(60), 50);
    // This switch is static, so it holds for the class and not for one rival. Turning it back on
    // must bring the steps back without a new event.
    EnemyBase::IsOnSound = false;
    EXPECT_EQ(playingFrames(60), 0);
    EnemyBase::IsOnSound = true;
    EXPECT_GE(playingFrames(60), 50);
    // The player's sound setting silences the rivals' steps too, a step under way at once.
    Utils::set_Sound(false);
    EXPECT_EQ(playingFrames(60), 0);
    Utils::set_Sound(true);
    EXPECT_GE(playingFrames(60), 50);
}

// ---- knocks ----

namespace {

glm::vec3 Knock() {
    return glm::vec3(-200.0f, 600.0f, 0.0f);
}

}  // namespace

TEST(EnemyBase, AKnockRagdollsItForTwoSecondsThenItGetsUp) {
    Wandering w;
    EnemyBase& rival = *w.rival;
    // Brings the rival to about 1.2 s, past its first second, so the knock does not interfere with
    // the delayed start of wandering and footsteps.
    w.world.Seconds(0.6f);
    rival.TouchDamage(Knock(), tf::ForceMode::Force);
    EXPECT_TRUE(rival.isKnocked());
    EXPECT_EQ(Vibrator::count, 1);
    EXPECT_EQ(Vibrator::totalMilliseconds, 70);
    EXPECT_TRUE(w.world.sound->sfxSound->isPlaying());
    // The standing figure and the ragdoll exclude each other. With the ragdoll on, the model,
    // capsule, standing colliders and animator are off, the limb colliders are on and the limb
    // bodies are not kinematic, so physics moves them. Checking the whole set in both states
    // catches a part that the switch left behind.
    auto ragdolled = [&](bool on) {
        EXPECT_EQ(rival.ragdollSwitch->ragdoll->activeSelf(), on);
        EXPECT_EQ(rival.ragdollSwitch->model->activeSelf(), !on);
        EXPECT_EQ(rival.fpsCapsule->enabled(), !on);
        for (tf::Collider* standing : rival.ragdollSwitch->standingColliders)
            EXPECT_EQ(standing->enabled(), !on);
        EXPECT_EQ(rival.animator->enabled(), !on);
        for (tf::Collider* bone : rival.ragdollSwitch->limbColliders)
            EXPECT_EQ(bone->enabled(), on);
        for (tf::RigidBody* bone : rival.ragdollSwitch->limbBodies)
            EXPECT_EQ(bone->isKinematic(), !on);
    };
    ragdolled(true);
    // 1.9 s falls just before the recovery, and the next 0.15 s leads to 2.05 s, just after it.
    w.world.Seconds(1.9f);
    EXPECT_TRUE(rival.isKnocked());
    ragdolled(true);
    w.world.Seconds(0.15f);
    EXPECT_FALSE(rival.isKnocked());
    ragdolled(false);
    EXPECT_FALSE(rival.isDead);
    // Steering goes on with the mode it had.
    EXPECT_TRUE(rival.isMovingRandom());
}

TEST(EnemyBase, ASecondKnockWithinTwoSecondsAddsNoForceSoundOrVibration) {
    auto run = [](bool twice, int& vibrations, bool& impactAgain) {
        Wandering w;
        w.world.Seconds(0.6f);
        w.rival->TouchDamage(Knock(), tf::ForceMode::Force);
        w.world.Seconds(1.0f);
        // Three times the force, so that any of it reaching the body would show in the final
        // position.
        if (twice) w.rival->TouchDamage(Knock() * 3.0f, tf::ForceMode::Force);
        // One second on, the sound of the first knock has ended, so a sound playing here would
        // have to come from the second.
        impactAgain = w.world.sound->sfxSound->isPlaying();
        w.world.Seconds(0.5f);
        vibrations = Vibrator::count;
        return w.rival->rbd->position();
    };
    int once = 0, twice = 0;
    bool impactOnce = false, impactTwice = false;
    const glm::vec3 a = run(false, once, impactOnce);
    const glm::vec3 b = run(true, twice, impactTwice);
    // Compared exactly, which relies on the simulation giving the same result for the same input.
    EXPECT_EQ(a, b);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(twice, 1);
    EXPECT_FALSE(impactTwice);
}

TEST(EnemyBase, AKnockAfterTheRecoveryCountsAgain) {
    Wandering w;
    w.rival->TouchDamage(Knock(), tf::ForceMode::Force);
    w.world.Seconds(2.2f);
    ASSERT_FALSE(w.rival->isKnocked());
    w.rival->TouchDamage(Knock(), tf::ForceMode::Force);
    EXPECT_TRUE(w.rival->isKnocked());
    EXPECT_EQ(Vibrator::count, 2);
}

TEST(EnemyBase, AKnockInItsFirstHalfSecondCancelsTheFirstWanderAndTheFirstSecondsSilence) {
    World world;
    EnemyBase& rival = world.SpawnRival(world.TileTop(1, 1));
    world.Seconds(0.2f);
    rival.TouchDamage(Knock(), tf::ForceMode::Force);
    // Ends 3.2 s after the spawn, about one second after the rival got up. The half-second and
    // one-second marks are long past, so the flags that are still false show that both starts were
    // dropped and not merely postponed.
    world.Seconds(3.0f);
    EXPECT_FALSE(rival.isKnocked());
    EXPECT_FALSE(rival.isMovingRandom());
    EXPECT_FALSE(rival.isMoving());
    EXPECT_FALSE(rival.footsteps()->enabled());
    EXPECT_FALSE(rival.isDead);
    // The next new step sets it going.
    GameMaster::OnNotifyEnemyNewStep.Raise();
    EXPECT_TRUE(rival.isMovingRandom());
}

TEST(EnemyBase, KnockedWhileRestingOnTheTutorialItNeverSteersAgain) {
    Wandering w(1);
    EnemyBase& rival = *w.rival;
    for (int i = 0; i < 600 && !rival.isResting(); ++i)
        w.world.Frames(1);
    ASSERT_TRUE(rival.isResting());
    rival.TouchDamage(Knock(), tf::ForceMode::Force);
    // Long enough for the two seconds of the knock and also for the 1.5 s a rest normally takes,
    // yet the rival is still resting afterwards.
    w.world.Seconds(2.5f);
    EXPECT_FALSE(rival.isKnocked());
    const glm::vec3 at = rival.rbd->position();
    w.world.Seconds(2.0f);
    EXPECT_TRUE(rival.isResting());
    EXPECT_LT(Horizontal(rival.rbd->position(), at), 0.05f);
}

TEST(EnemyBase, TheKnockSoundFollowsTheSoundSettingAndTheShakeTheVibrationSetting) {
    struct Case {
        bool sound, vibration;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << " vibration " << c.vibration);
        Wandering w;
        // Both settings change after the rival exists, so they must take effect at the time of the
        // knock.
        Utils::set_Sound(c.sound);
        Utils::set_Vibrator(c.vibration);
        w.rival->TouchDamage(Knock(), tf::ForceMode::Force);
        EXPECT_TRUE(w.rival->isKnocked());
        EXPECT_EQ(w.world.sound->sfxSound->isPlaying(), c.sound);
        EXPECT_EQ(Vibrator::count, c.vibration ? 1 : 0);
    }
}

// ---- death ----

TEST(EnemyBase, FallingIntoTheDeathZoneKillsItOnceOnTheDeadLayer) {
    World world;
    // This place is off the board, so nothing holds the rival up and it reaches the death zone
    // within the 240 frames, four seconds, allowed below.
    EnemyBase& rival = world.SpawnRival(glm::vec3(12.0f, 0.0f, 0.0f));
    // Opened before the fall, so that the message logged at the moment of death is counted.
    tf::LogCapture log;
    for (int i = 0; i < 240 && !rival.isDead; ++i)
        world.Frames(1);
    ASSERT_TRUE(rival.isDead);
    EXPECT_EQ(log.Count("Dead"), 1);
    EXPECT_FALSE(rival.fpsCapsule->enabled());
    EXPECT_TRUE(rival.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_FALSE(rival.rbd->freezeRotation());
    EXPECT_EQ(world.pool->bloodPoolSize(), 1);
    const int dead = world.scene->System<tf::PhysicsWorld>().layers().NameToLayer("Dead");
    for (tf::Collider* bone : rival.allBonesInRagdoll)
        EXPECT_EQ(bone->gameObject().layer(), dead);
    // Further contacts, knocks and events change nothing.
    world.Seconds(1.0f);
    rival.OnDeadAreaContact(*world.deathZone->GetComponent<tf::Collider>());
    rival.TouchDamage(Knock(), tf::ForceMode::Force);
    EXPECT_EQ(log.Count("Dead"), 1);
    EXPECT_EQ(world.pool->bloodPoolSize(), 1);
    EXPECT_FALSE(rival.isKnocked());
    EXPECT_EQ(Vibrator::count, 0);
}

TEST(EnemyBase, ARagdolledRivalDiesThroughItsBones) {
    World world;
    EnemyBase& rival = world.SpawnRival(glm::vec3(12.0f, 0.0f, 0.0f));
    world.Frames(1);
    // Knocked at once: only the ragdoll's bones can meet the death zone.
    rival.TouchDamage(glm::vec3(0.0f), tf::ForceMode::Force);
    ASSERT_FALSE(rival.fpsCapsule->enabled());
    tf::LogCapture log;
    for (int i = 0; i < 240 && !rival.isDead; ++i)
        world.Frames(1);
    EXPECT_TRUE(rival.isDead);
    EXPECT_EQ(log.Count("Dead"), 1);
    // Its pending recovery finds it dead and leaves it a ragdoll.
    world.Seconds(2.5f);
    EXPECT_TRUE(rival.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_FALSE(rival.fpsCapsule->enabled());
    // Getting up is what clears this flag, so it stays set for a rival that dies as a ragdoll.
    EXPECT_TRUE(rival.isKnocked());
}

TEST(EnemyBase, OnlyTheDeathZoneKills) {
    Wandering w;
    // While the rival stands its ragdoll is inactive, so the bone's trigger is called by hand
    // instead of waiting for a contact.
    RagdollCheckDie* bone = w.rival->ragdollSwitch->ragdoll->GetComponentInChildren<RagdollCheckDie>(true);
    ASSERT_NE(bone, nullptr);
    tf::Collider& tileTop = *w.world.ground->cubeObjects[0]->GetComponentInChildren<tf::BoxCollider>();
    // The same tile goes through both entrances, the rival's own and the bone's, because each has
    // to tell the death zone from other colliders.
    w.rival->OnDeadAreaContact(tileTop);
    bone->OnTriggerEnter(tileTop);
    EXPECT_FALSE(w.rival->isDead);
    // A bone that belongs to no rival ignores the death zone too.
    RagdollCheckDie* loose = &w.world.scene->CreateObject("Loose").AddComponent<RagdollCheckDie>();
    loose->OnTriggerEnter(*w.world.deathZone->GetComponent<tf::Collider>());
    EXPECT_FALSE(w.rival->isDead);
    // The same bone now kills the rival, which shows that the tile was refused for what it is and
    // not because the bone had no effect.
    bone->OnTriggerEnter(*w.world.deathZone->GetComponent<tf::Collider>());
    EXPECT_TRUE(w.rival->isDead);
}

TEST(EnemyBase, ItsDecisionsSteerItsBodyTowardsItsGoal) {
    Wandering w;
    EnemyBase& rival = *w.rival;
    ASSERT_TRUE(rival.isMovingRandom());
    const glm::vec3 goal = rival.wanderGoal();
    // Read before the frame, because the decision is made from this place and the body may have
    // moved on afterwards.
    const glm::vec3 at = rival.rbd->position();
    w.world.Frames(1);
    const MoveIntent& intent = rival.moveIntent();
    ASSERT_TRUE(intent.steered);
    ASSERT_GT(glm::length(intent.direction), 0.0f);
    // The way to the goal as seen from above, from where the rival stood when it decided.
    const glm::vec2 way = glm::normalize(glm::vec2(goal.x - at.x, goal.z - at.z));
    // 0.999 is the cosine of about 2.6 degrees, the largest deviation allowed. Both vectors are
    // normalised, so the length of the intent plays no part.
    EXPECT_GT(glm::dot(glm::normalize(intent.direction), way), 0.999f);
}
