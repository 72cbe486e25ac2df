/*
 * Runs a player through simulated physics and checks its spawn, run, turning, knocks, death and
 * tutorial win. Input travels in stages: the joystick is deflected, its controller copies the axes
 * into the player's intent during a step, and the player moves by that intent, so a frame has to
 * pass before a new deflection counts. The game state decides whether the player reacts to input
 * and collisions. Some tests let real contacts happen, while others call the collision and trigger
 * handlers directly with a crafted contact to fix one value at a time.
 */
#include "game/characters/CharacterMovement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/Collision.h"
#include "game/characters/TestFigures.h"

using figures::World;

namespace {

// Heading in degrees. A half turn can come out as 180 or -180, so the callers compare its absolute
// value.
float Yaw(const glm::quat& q) {
    return tf::ToEulerDegrees(q).y;
}

// Distance on the ground plane; height is left out, so settling on a tile does not count as
// movement.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

/// A player standing on the middle tile of a 3 x 3 board, play running.
struct Standing {
    World world;
    CharacterMovement* player = nullptr;
    // Level 2 by default, because on level 1 touching the target tile wins and would end play.
    explicit Standing(int level = 2) : world(level) {
        player = &world.SpawnPlayer(world.TileTop(1, 1));
        world.gm->state = GameState::FREE;
        // Long enough for the drop from four units up to end in a landing, so tests start from a
        // player at rest.
        world.Seconds(1.5f);
    }
};

}  // namespace

TEST(CharacterMovement, ResetDropsItFourUnitsAboveTheBoardAtItsSpawnUpright) {
    World world;
    const glm::vec3 spawn = world.TileTop(1, 2);
    CharacterMovement& player = world.SpawnPlayer(spawn);
    world.Frames(1);
    // Placed at spawn x and z, startY + 4 high, facing world -z, alive and animated.
    const glm::vec3 begin = player.spawnPosition();
    EXPECT_FLOAT_EQ(begin.x, spawn.x);
    EXPECT_FLOAT_EQ(begin.z, spawn.z);
    EXPECT_FLOAT_EQ(begin.y, world.ground->startY + 4.0f);
    EXPECT_NEAR(std::abs(Yaw(player.transform().rotation())), 180.0f, 1e-3f);
    EXPECT_FALSE(player.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_TRUE(player.animator->gameObject().activeSelf());
    EXPECT_TRUE(player.rb->freezeRotation());
    // It lands on its tile and stays there.
    world.Seconds(2.0f);
    EXPECT_NEAR(player.transform().position().y, spawn.y, 0.05f);
    EXPECT_LT(Horizontal(player.transform().position(), spawn), 0.01f);

    // Dead, then the level is set up again: back in the air at the spawn point, alive.
    world.gm->state = GameState::FREE;
    // Calling the handler with the zone's own collider kills the player on the board, without a
    // fall.
    player.OnTriggerEnter(*world.deathZone->GetComponent<tf::Collider>());
    ASSERT_TRUE(player.dead());
    // A lost player would not have this set; it is set by hand to show that the reset clears it.
    player.animator->SetBool("win", true);
    world.Seconds(0.5f);
    // The checks that follow run before another frame, so the reset has to finish its work inside
    // this event, down to the exact start position.
    GameMaster::OnResetLevel.Raise();
    EXPECT_FALSE(player.dead());
    EXPECT_FALSE(player.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_TRUE(player.animator->gameObject().activeSelf());
    EXPECT_TRUE(player.animator->enabled());
    EXPECT_TRUE(player.mainCollider->enabled());
    EXPECT_TRUE(player.rb->freezeRotation());
    EXPECT_FALSE(player.animator->GetBool("win"));
    EXPECT_EQ(player.transform().position(), begin);
    EXPECT_EQ(player.animator->transform().localPosition(), glm::vec3(0.0f));
    for (tf::RigidBody* bone : player.ragdollSwitch->limbBodies)
        EXPECT_TRUE(bone->isKinematic());
    for (tf::Collider* bone : player.ragdollSwitch->limbColliders)
        EXPECT_FALSE(bone->enabled());
    // Physics has to work again after the ragdoll: the player falls and lands on its tile a second
    // time.
    world.Seconds(2.0f);
    EXPECT_NEAR(player.transform().position().y, spawn.y, 0.05f);
}

// The deflection scales the speed directly. At 0.4 the player covers 0.4 of the full distance,
// where a normalised stick would give all of it; (-0.3, 0.4) has length 0.5 and runs at half
// speed.
TEST(CharacterMovement, RunsAtSpeedTimesTheDeflectionWithoutNormalising) {
    struct Case {
        float h, v;
    };
    for (const Case c : {Case{1.0f, 0.0f}, Case{0.4f, 0.0f}, Case{0.0f, -1.0f}, Case{-0.3f, 0.4f}}) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        Standing s;
        CharacterMovement& player = *s.player;
        const glm::vec3 before = player.transform().position();
        s.world.joystick->Deflect(c.h, c.v);
        // 30 frames at 60 per second are the half second used in the expected distance.
        s.world.Frames(30);
        const glm::vec3 moved = player.transform().position() - before;
        const float expected = 0.5f * player.speed;  // half a second
        EXPECT_NEAR(moved.x, c.h * expected, 0.01f);
        EXPECT_NEAR(moved.z, c.v * expected, 0.01f);
        EXPECT_NEAR(moved.y, 0.0f, 0.01f);
        EXPECT_FLOAT_EQ(player.animator->GetFloat("velocity"), std::sqrt(c.h * c.h + c.v * c.v));
        // Releasing the stick stops it at once.
        s.world.joystick->Deflect(0.0f, 0.0f);
        // Two frames let the centred stick reach the body; after that, 20 more must not carry it
        // on.
        s.world.Frames(2);
        const glm::vec3 stopped = player.transform().position();
        s.world.Frames(20);
        EXPECT_LT(Horizontal(player.transform().position(), stopped), 1e-3f);
        EXPECT_FLOAT_EQ(player.animator->GetFloat("velocity"), 0.0f);
    }
}

TEST(CharacterMovement, TurnsTowardsItsRunAtMost720DegreesPerSecond) {
    Standing s;
    CharacterMovement& player = *s.player;
    // Facing world -z; the stick points along +x, a quarter turn away.
    ASSERT_NEAR(std::abs(Yaw(player.transform().rotation())), 180.0f, 1e-3f);
    s.world.joystick->Deflect(1.0f, 0.0f);
    const glm::quat goal = tf::LookRotation(glm::vec3(1.0f, 0.0f, 0.0f));
    float left = tf::AngleDegrees(player.transform().rotation(), goal);
    EXPECT_NEAR(left, 90.0f, 1e-3f);
    // 720 degrees per second is 12 per frame. Seven frames turn 84 of the 90 degrees and leave 6.
    for (int step = 0; step < 7; ++step) {
        s.world.Frames(1);
        const float now = tf::AngleDegrees(player.transform().rotation(), goal);
        EXPECT_NEAR(left - now, 12.0f, 0.01f) << "step " << step;
        left = now;
    }
    // The eighth frame has only 6 degrees to go and must stop at the goal instead of taking a full
    // step of 12.
    s.world.Frames(1);
    EXPECT_NEAR(tf::AngleDegrees(player.transform().rotation(), goal), 0.0f, 0.01f);
    s.world.Frames(10);
    EXPECT_NEAR(tf::AngleDegrees(player.transform().rotation(), goal), 0.0f, 0.01f);
}

TEST(CharacterMovement, StandsStillWhileTheRoundLoopWaitsOrTheLevelIsOver) {
    for (GameState state : {GameState::WAIT, GameState::WIN, GameState::LOSE}) {
        SCOPED_TRACE(static_cast<int>(state));
        Standing s;
        CharacterMovement& player = *s.player;
        s.world.joystick->Deflect(1.0f, 0.0f);
        // Gets the player running first, so that standing still later is an effect of the state
        // and not of a missing input.
        s.world.Frames(3);
        ASSERT_FLOAT_EQ(player.animator->GetFloat("velocity"), 1.0f);
        s.world.gm->state = state;
        // One frame for the new state to take hold; the position is read after it, so the last bit
        // of running is not counted.
        s.world.Frames(1);
        const glm::vec3 before = player.transform().position();
        s.world.Frames(30);
        EXPECT_LT(Horizontal(player.transform().position(), before), 1e-3f);
        EXPECT_FLOAT_EQ(player.animator->GetFloat("velocity"), 0.0f);
    }
}

// Unlike a waiting round, which sets "velocity" to 0, a hidden joystick leaves the player
// unsteered: the body stops but the animator value is not written.
TEST(CharacterMovement, IgnoresAHiddenJoystickAndLeavesItsAnimationAlone) {
    Standing s;
    CharacterMovement& player = *s.player;
    s.world.joystick->Deflect(1.0f, 0.0f);
    s.world.Frames(3);
    s.world.joystick->gameObject().SetActive(false);
    s.world.Frames(1);
    const glm::vec3 before = player.transform().position();
    s.world.Frames(30);
    EXPECT_LT(Horizontal(player.transform().position(), before), 1e-3f);
    // "velocity" is not touched: the last value stays.
    EXPECT_FLOAT_EQ(player.animator->GetFloat("velocity"), 1.0f);
}

TEST(CharacterMovement, PlaysFootstepsWhileRunningAndStopsThemWhenStanding) {
    Standing s;
    tf::AudioSource& steps = *s.world.sound->sfxWalking;
    EXPECT_FALSE(steps.isPlaying());
    s.world.joystick->Deflect(0.0f, 1.0f);
    s.world.Frames(2);
    EXPECT_TRUE(steps.isPlaying());
    s.world.joystick->Deflect(0.0f, 0.0f);
    // A single frame is enough, so the steps must stop in the same step in which the stick is seen
    // centred.
    s.world.Frames(1);
    EXPECT_FALSE(steps.isPlaying());
}

TEST(CharacterMovement, FallingIntoTheDeathZoneRagdollsBleedsAndLoses) {
    World world;
    world.gm->state = GameState::FREE;
    world.gm->canOpenUI = true;
    // Beside the board: it drops straight into the death zone.
    CharacterMovement& player = world.SpawnPlayer(glm::vec3(12.0f, 0.0f, 0.0f));
    tf::LogCapture log;
    world.Frames(1);
    // Ends as soon as the player dies. The limit of 240 frames, four seconds, keeps a fall that
    // misses the zone from running forever.
    for (int i = 0; i < 240 && !player.dead(); ++i)
        world.Frames(1);
    ASSERT_TRUE(player.dead());
    EXPECT_TRUE(log.Contains("LOSE"));
    EXPECT_EQ(world.gm->state, GameState::LOSE);
    // The loss reaches the camera too: the rig stops following.
    EXPECT_FALSE(world.rig->following());
    EXPECT_FALSE(player.rb->freezeRotation());
    EXPECT_TRUE(player.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_FALSE(player.animator->gameObject().activeSelf());
    EXPECT_FALSE(player.animator->enabled());
    EXPECT_FALSE(player.mainCollider->enabled());
    // Control passes from one body to many: the main collider and the animator go off, while the
    // limbs become dynamic and get their colliders.
    for (tf::RigidBody* bone : player.ragdollSwitch->limbBodies)
        EXPECT_FALSE(bone->isKinematic());
    for (tf::Collider* bone : player.ragdollSwitch->limbColliders)
        EXPECT_TRUE(bone->enabled());
    // Exactly one, although the body may go on touching the zone after its death.
    EXPECT_EQ(world.pool->bloodPoolSize(), 1);
    EXPECT_TRUE(world.sound->sfxSound->isPlaying());  // the impact
    // The ragdoll took over in the pose the model had.
    for (size_t i = 0; i < player.ragdollSwitch->poseFrom.size(); ++i)
        EXPECT_LT(glm::distance(player.ragdollSwitch->poseTo[i]->position(),
                                player.ragdollSwitch->poseFrom[i]->position()),
                  0.2f);
}

// Death and loss are separate: the body still falls apart and bleeds, but a level already won is
// not turned into a lost one.
TEST(CharacterMovement, TheDeathZoneStillRagdollsAWonLevelButTheLevelStaysWon) {
    World world;
    world.gm->state = GameState::WIN;
    world.gm->canOpenUI = true;
    CharacterMovement& player = world.SpawnPlayer(glm::vec3(12.0f, 0.0f, 0.0f));
    tf::LogCapture log;
    for (int i = 0; i < 240 && !player.dead(); ++i)
        world.Frames(1);
    ASSERT_TRUE(player.dead());
    EXPECT_TRUE(player.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_EQ(world.pool->bloodPoolSize(), 1);
    EXPECT_FALSE(log.Contains("LOSE"));
    EXPECT_EQ(world.gm->state, GameState::WIN);
}

namespace {

/// A rival standing next to the player on the board, and a crafted contact with it.
struct Bump {
    Standing s;
    EnemyBase* rival = nullptr;
    Bump() {
        // The rival stands one tile to the -x side of the player, which is why a knock sends it
        // towards -x.
        rival = &s.world.SpawnRival(s.world.TileTop(1, 0));
        s.world.Seconds(0.2f);
    }
    // A contact filled in by hand for the handler. The relative velocity lies along x alone, so
    // its length is the given speed; the default of 1 stays under the limit for dust.
    tf::Collision Contact(float speed = 1.0f) const {
        tf::Collision c;
        c.collider = rival->fpsCapsule;
        c.rigidbody = rival->rbd;
        c.gameObject = &rival->gameObject();
        c.relativeVelocity = glm::vec3(speed, 0.0f, 0.0f);
        return c;
    }
};

}  // namespace

// Each axis is tested by itself and must exceed 0.3. (0.29, 0.29) has length 0.41 and still knocks
// nothing, while (0.31, 0) does; exactly 0.3 is not enough.
TEST(CharacterMovement, KnocksARivalOnlyWithTheStickPushedPastThreeTenths) {
    struct Case {
        float h, v;
        bool knocks;
    };
    const Case cases[] = {
        {0.29f, 0.29f, false}, {0.31f, 0.0f, true}, {0.0f, 0.31f, true}, {-0.31f, 0.0f, true},
        {0.0f, -0.31f, true},  {0.3f, 0.3f, false}, {0.0f, 0.0f, false}, {-0.29f, -0.29f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        Bump b;
        b.s.world.joystick->Deflect(c.h, c.v);
        b.s.world.Frames(1);  // the stick reaches the body through its controller's step
        tf::LogCapture log;
        b.s.player->OnCollisionEnter(b.Contact());
        EXPECT_EQ(b.rival->isKnocked(), c.knocks);
        // The first text is logged once the stick and the tag have passed, the second when a rival
        // is really knocked. With a weak stick neither appears, though the contact is tagged
        // "Enemy".
        EXPECT_EQ(log.Contains("?t?"), c.knocks);
        EXPECT_EQ(log.Contains("??"), c.knocks);
        EXPECT_EQ(b.s.world.pool->emojiPoolSize(), c.knocks ? 1 : 0);
        // A static counter compared with 1 and not with a running total, so it has to be at zero
        // when each case begins.
        EXPECT_EQ(Vibrator::count, c.knocks ? 1 : 0);
    }
}

TEST(CharacterMovement, KnockPushesTheRivalAwayAndUpAndShowsAnEmojiAtThePlayer) {
    Bump b;
    b.s.world.joystick->Deflect(-1.0f, 0.0f);
    b.s.world.Frames(1);
    b.s.player->OnCollisionEnter(b.Contact());
    ASSERT_TRUE(b.rival->isKnocked());
    // Has to hold before the first child of the pool is fetched below.
    ASSERT_EQ(b.s.world.pool->emojiPoolSize(), 1);
    const tf::Transform& popup = b.s.world.pool->transform().GetChild(0)->gameObject().transform();
    EXPECT_LT(glm::distance(popup.position(), b.s.player->transform().position()), 0.05f);
    // One step of 200 N away (-x here) and 600 N up.
    b.s.world.Frames(1);
    const glm::vec3 v = b.rival->rbd->velocity();
    EXPECT_LT(v.x, -0.2f);
    EXPECT_GT(v.y, 0.6f);
    // 600 up against 200 sideways gives 3. The margin of 1 leaves room for gravity and contact
    // during the step.
    EXPECT_NEAR(v.y / -v.x, 3.0f, 1.0f);
}

TEST(CharacterMovement, ContactsWithoutARivalBehindThemKnockNothing) {
    Bump b;
    b.s.world.joystick->Deflect(1.0f, 0.0f);
    b.s.world.Frames(1);
    {
        // Tagged "Enemy" but no body: the first line only.
        tf::Collision c = b.Contact();
        // The tag is read from the object, so the contact gets past that check and stops at the
        // missing body.
        c.rigidbody = nullptr;
        tf::LogCapture log;
        b.s.player->OnCollisionEnter(c);
        EXPECT_TRUE(log.Contains("?t?"));
        EXPECT_FALSE(log.Contains("??"));
    }
    {
        // A body without a rival above it.
        tf::Collision c = b.Contact();
        // The player's own body is a valid one, but no rival is found from it.
        c.rigidbody = b.s.player->rb;
        tf::LogCapture log;
        b.s.player->OnCollisionEnter(c);
        EXPECT_TRUE(log.Contains("?t?"));
        EXPECT_FALSE(log.Contains("??"));
    }
    {
        // Not tagged "Enemy".
        b.rival->gameObject().SetTag("");
        tf::LogCapture log;
        b.s.player->OnCollisionEnter(b.Contact());
        EXPECT_FALSE(log.Contains("?t?"));
    }
    EXPECT_FALSE(b.rival->isKnocked());
    EXPECT_EQ(b.s.world.pool->emojiPoolSize(), 0);
}

// Here the contact comes from the physics. Who is running decides: the same touch knocks when the
// player pushes and does nothing when the rival runs into a player standing still.
TEST(CharacterMovement, RunningIntoARivalKnocksItAndStandingStillDoesNot) {
    for (bool pushing : {true, false}) {
        SCOPED_TRACE(pushing);
        Standing s;
        // The rival runs at the player's tile from the left; the player runs at it only when pushing.
        EnemyBase& rival = s.world.SpawnRival(s.world.TileTop(1, 0) + glm::vec3(0.8f, 0.0f, 0.0f));
        s.world.Seconds(0.3f);
        if (pushing) s.world.joystick->Deflect(-1.0f, 0.0f);
        for (int i = 0; i < 120 && !rival.isKnocked(); ++i) {
            // Moves the rival 0.1 units a frame, 6 units per second, towards the player.
            if (!pushing) rival.rbd->MovePosition(rival.rbd->position() + glm::vec3(0.1f, 0.0f, 0.0f));
            s.world.Frames(1);
        }
        EXPECT_EQ(rival.isKnocked(), pushing);
    }
}

// The speed must be above 10: exactly 10 raises nothing, 10.01 does.
TEST(CharacterMovement, HardImpactsRaiseDustThatIsGoneThreeSecondsLater) {
    struct Case {
        float speed;
        bool dust;
    };
    for (const Case c : {Case{10.0f, false}, Case{10.01f, true}, Case{25.0f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.speed);
        Bump b;
        // A centred stick rules out a knock, whose emoji would upset the object count below.
        b.s.world.joystick->Deflect(0.0f, 0.0f);
        const int objects = b.s.world.scene->ObjectCount();
        b.s.player->OnCollisionEnter(b.Contact(c.speed));
        tf::GameObject* puff = b.s.world.scene->FindObject("Dust");
        EXPECT_EQ(puff != nullptr, c.dust);
        EXPECT_EQ(b.s.world.scene->ObjectCount(), objects + (c.dust ? 1 : 0));
        // Without dust there is no lifetime to check and no puff to read.
        if (!puff) continue;
        EXPECT_LT(glm::distance(puff->transform().position(), b.s.player->transform().position()), 1e-4f);
        // Checked at 2.9 s and again at 3.1 s, which places the removal between the two. The puff
        // is looked up again by name, since the old pointer is invalid once it is removed.
        b.s.world.Seconds(2.9f);
        EXPECT_NE(b.s.world.scene->FindObject("Dust"), nullptr);
        b.s.world.Seconds(0.2f);
        EXPECT_EQ(b.s.world.scene->FindObject("Dust"), nullptr);
    }
}

TEST(CharacterMovement, DeadOrWaitingItIgnoresCollisions) {
    for (bool dead : {true, false}) {
        SCOPED_TRACE(dead);
        Bump b;
        b.s.world.joystick->Deflect(1.0f, 0.0f);
        if (dead) {
            b.s.player->OnTriggerEnter(*b.s.world.deathZone->GetComponent<tf::Collider>());
        } else {
            b.s.world.gm->state = GameState::WAIT;
        }
        // At 30 the impact is well over the limit for dust, so its absence comes from the player
        // being dead or the round waiting.
        b.s.player->OnCollisionEnter(b.Contact(30.0f));
        EXPECT_FALSE(b.rival->isKnocked());
        EXPECT_EQ(b.s.world.scene->FindObject("Dust"), nullptr);
    }
}

// Needs three things together: level 1, play running and the target tile. Each losing case takes
// away just one of them.
TEST(CharacterMovement, TheTutorialIsWonByTouchingTheTargetTileOncePlayHasStarted) {
    struct Case {
        int level;
        GameState state;
        int row, column;
        bool wins;
    };
    // Tile 7 (row 2, column 1) carries the target on the tutorial board; tile 2 (row 0, column 2) does not.
    const Case cases[] = {
        {1, GameState::FREE, 2, 1, true},
        {1, GameState::WAIT, 2, 1, false},
        {1, GameState::FREE, 0, 2, false},
        {2, GameState::FREE, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " tile " << c.row << "," << c.column);
        World world(c.level);
        world.ground->SetTextures();
        // Gives tile 7 the target id on level 2 as well, so this case differs from the winning one
        // only in its level. Tiles are numbered row times 3 plus column: 2 * 3 + 1 = 7.
        if (c.level == 2) world.ground->cubeObjects[7]->id = world.ground->idTarget;
        world.gm->state = c.state;
        world.gm->canOpenUI = true;
        // The player drops onto the tile under test, so the landing itself is the touch.
        CharacterMovement& player = world.SpawnPlayer(world.TileTop(c.row, c.column));
        tf::LogCapture log;
        world.Seconds(2.0f);
        EXPECT_EQ(log.Contains("Win luonnn level 1"), c.wins);
        // The search is for capitals, so the "Win" in the message above cannot satisfy it.
        EXPECT_EQ(log.Contains("WIN"), c.wins);
        EXPECT_EQ(world.gm->state == GameState::WIN, c.wins);
        if (c.wins) {
            // The victory pose: ragdoll hidden, "win" set, facing world -z.
            EXPECT_TRUE(player.animator->GetBool("win"));
            EXPECT_FALSE(player.ragdollSwitch->ragdoll->activeSelf());
            EXPECT_NEAR(std::abs(Yaw(player.transform().rotation())), 180.0f, 1e-3f);
        }
    }
}

TEST(CharacterMovement, TheTestLookDropsShadowsAndExtraMaterials) {
    for (bool isTest : {true, false}) {
        SCOPED_TRACE(isTest);
        World world;
        // Set before the player is spawned, as the look is already checked after its first frame.
        world.gm->isTest = isTest;
        CharacterMovement& player = world.SpawnPlayer(world.TileTop(1, 1));
        world.Frames(1);
        // With no renderers the loop below would pass without checking anything.
        ASSERT_FALSE(player.ragdollSwitch->renderers.empty());
        for (tf::MeshRenderer* r : player.ragdollSwitch->renderers) {
            EXPECT_EQ(r->castShadows, !isTest);
            EXPECT_EQ(r->receiveShadows, !isTest);
            // The test look keeps one material of the two.
            EXPECT_EQ(r->materials.size(), isTest ? 1u : 2u);
        }
    }
}

// The player knows only its intent. An empty one is unsteered; one that is steered with direction
// zero is an order to stand.
TEST(CharacterMovement, RunsByItsIntentWhoeverFillsItAndNeverByTheJoystickItself) {
    struct Case {
        const char* what;
        bool stickPushed;
        MoveIntent intent;
        // The second part is compared with movement along world z, not y.
        glm::vec2 run;  // share of full speed along world x and z
    };
    const Case cases[] = {
        {"another controller steers, the stick untouched", false, {true, {0.5f, -0.5f}}, {0.5f, -0.5f}},
        {"the stick pushed with no controller to pass it on", true, {}, {0.0f, 0.0f}},
        {"a controller asks it to stand while the stick is pushed", true, {true, {0.0f, 0.0f}}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Standing s;
        CharacterMovement& player = *s.player;
        JoystickControl* joystickControl = player.GetComponent<JoystickControl>();
        ASSERT_NE(joystickControl, nullptr);
        // With the controller off, nothing overwrites the intent set by hand below.
        joystickControl->SetEnabled(false);
        if (c.stickPushed) s.world.joystick->Deflect(1.0f, 0.0f);
        player.intent = c.intent;
        const glm::vec3 before = player.transform().position();
        s.world.Frames(30);
        const glm::vec3 moved = player.transform().position() - before;
        const float expected = 0.5f * player.speed;  // half a second
        EXPECT_NEAR(moved.x, c.run.x * expected, 0.01f);
        EXPECT_NEAR(moved.z, c.run.y * expected, 0.01f);
    }
}

TEST(CharacterMovement, TheJoystickFillsTheIntentOnlyWhileItIsShown) {
    Standing s;
    CharacterMovement& player = *s.player;
    s.world.joystick->Deflect(0.25f, -0.75f);
    s.world.Frames(1);
    EXPECT_TRUE(player.intent.steered);
    // Both numbers are exact in binary, so plain equality works; any scaling or normalising on the
    // way would show.
    EXPECT_EQ(player.intent.direction, glm::vec2(0.25f, -0.75f)) << "the axes as the joystick reports them";
    s.world.joystick->gameObject().SetActive(false);
    s.world.Frames(1);
    // Hiding the joystick clears the direction as well as the flag, so an old deflection cannot
    // linger in the intent.
    EXPECT_FALSE(player.intent.steered);
    EXPECT_EQ(player.intent.direction, glm::vec2(0.0f));
}
