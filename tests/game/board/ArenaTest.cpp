/*
 * Steps a small scene frame by frame to check which arena frame a level manager shows and how the
 * header on a frame turns. The header reads the player from the game manager, so the tests set or
 * clear that pointer and then run frames. Components start in their first frame, which is why some
 * checks come before the first call to Frame and others after it. The random generator and the
 * reset event are shared beyond the scene, so draws are compared after reseeding and subscriber
 * counts against a starting value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BoardFixture.h"
#include "engine/scene/Transform.h"
#include "game/board/RotateFollow.h"
#include "game/characters/CharacterMovement.h"
#include "game/core/GameMaster.h"

using board_test::kFrame;

namespace {

class ArenaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tf::Random::InitState(7);
        scene = std::make_unique<tf::Scene>();
        manager = &scene->CreateObject("GameManager").AddComponent<GameManager>();
        // Disabled so that the round loop stays still while other components can still read the
        // manager's fields.
        manager->SetEnabled(false);
    }

    // The header is a child of the frame, so destroying the frame takes the header with it; the
    // reset test relies on that.
    HoldBoarder& AddFrame(const char* name) {
        tf::GameObject& o = scene->CreateObject(name);
        HoldBoarder& frame = o.AddComponent<HoldBoarder>();
        tf::GameObject& header = scene->CreateObject("Header", &o.transform());
        frame.header = &header.AddComponent<RotateFollow>();
        return frame;
    }

    /// A stand-in for the player: only its position matters to the header, so it never wakes.
    CharacterMovement& AddPlayer(const glm::vec3& at) {
        tf::GameObject& o = scene->CreateObject("Player");
        o.SetActive(false);
        o.transform().SetPosition(at);
        return o.AddComponent<CharacterMovement>();
    }

    std::unique_ptr<tf::Scene> scene;
    GameManager* manager = nullptr;
};

}  // namespace

TEST_F(ArenaTest, EachNewLevelShowsOneFrameDrawnWithOneRandomPick) {
    std::vector<HoldBoarder*> frames = {&AddFrame("A"), &AddFrame("B"), &AddFrame("C")};
    LevelManager& levels = scene->CreateObject("LevelManager").AddComponent<LevelManager>();
    levels.listHolder = frames;

    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Foretells the pick: after seeding, the first draw is the expected frame and the second
        // is what the generator must give next. Seeding again lets the manager repeat the first
        // draw, so a manager that draws twice or not at all fails the last check of the loop.
        tf::Random::InitState(seed);
        const int want = tf::Random::Range(0, 3);
        const int next = tf::Random::Range(0, 1000);
        tf::Random::InitState(seed);
        if (seed == 1)
            scene->Frame(kFrame);  // the first start makes the first pick
        else
            levels.RequestSpawnNewLevel();
        EXPECT_EQ(levels.currentHoldBoarder, frames[want]) << "seed " << seed;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frames[i]->gameObject().activeSelf(), i == want);
        EXPECT_EQ(tf::Random::Range(0, 1000), next) << "exactly one draw";
    }

    // With one frame the old and the new pick are the same object, so hiding the old one after
    // showing the new one would leave nothing visible.
    levels.listHolder = {frames[1]};
    for (int n = 0; n < 5; ++n) {
        levels.RequestSpawnNewLevel();
        EXPECT_EQ(levels.currentHoldBoarder, frames[1]);
        EXPECT_TRUE(frames[1]->gameObject().activeSelf());
    }
}

TEST_F(ArenaTest, HeaderEasesRoundToThePlayerWithoutTilting) {
    HoldBoarder& frame = AddFrame("Frame");
    RotateFollow& header = *frame.header;
    header.speedRotate = 3.0f;
    scene->Frame(kFrame);
    EXPECT_EQ(header.transform().rotation(), glm::quat(1, 0, 0, 0)) << "no player: nothing turns";

    manager->mainCurrentCharacter = &AddPlayer({5.0f, 3.0f, 0.0f});
    // The player stands along +x: the header's yaw climbs from 0 towards 90 degrees.
    float lastYaw = 0.0f;
    for (int f = 0; f < 180; ++f) {
        scene->Frame(kFrame);
        const glm::quat q = header.transform().rotation();
        // The player stands 3 units up, which would tilt a plain look-at. A turn about y alone
        // keeps x and z of the quaternion at 0.
        ASSERT_NEAR(q.x, 0.0f, 1e-5f);
        ASSERT_NEAR(q.z, 0.0f, 1e-5f);
        const glm::vec3 f3 = header.transform().forward();
        // Yaw is measured from +z towards +x, so facing +x gives atan2(1, 0), which is 90 degrees.
        const float yaw = glm::degrees(std::atan2(f3.x, f3.z));
        ASSERT_GT(yaw, lastYaw) << "frame " << f;
        ASSERT_LE(yaw, 90.0f + 1e-3f);
        lastYaw = yaw;
    }
    EXPECT_GT(lastYaw, 89.5f);
    const glm::vec3 forward = header.transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);

    manager->mainCurrentCharacter->transform().SetPosition({0.0f, 0.0f, -5.0f});
    header.speedRotate = 1000.0f;  // the factor is clamped to 1: one frame turns all the way
    scene->Frame(kFrame);
    EXPECT_LT(tf::AngleDegrees(header.transform().rotation(), tf::YawDegrees(180.0f)), 0.01f);

    manager->mainCurrentCharacter = nullptr;
    const glm::quat kept = header.transform().rotation();
    scene->Frame(kFrame);
    EXPECT_EQ(header.transform().rotation(), kept);
}

TEST_F(ArenaTest, LevelResetTurnsTheHeaderBackUntilItIsDestroyed) {
    HoldBoarder& frame = AddFrame("Frame");
    RotateFollow& header = *frame.header;
    // The event is static and outlives each scene, so only the difference from this count says
    // anything about the header.
    const int before = GameMaster::OnResetLevel.Count();
    header.transform().SetRotation(tf::YawDegrees(40.0f));
    GameMaster::OnResetLevel.Raise();
    EXPECT_GT(tf::AngleDegrees(header.transform().rotation(), glm::quat(1, 0, 0, 0)), 39.0f)
        << "it subscribes at its first start";

    scene->Frame(kFrame);
    EXPECT_EQ(GameMaster::OnResetLevel.Count(), before + 1);
    GameMaster::OnResetLevel.Raise();
    EXPECT_LT(tf::AngleDegrees(header.transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);

    // The frame that follows completes the destruction. The last Raise would call into a dead
    // header if its subscription were still there.
    scene->Destroy(&frame.gameObject());
    scene->Frame(kFrame);
    EXPECT_EQ(GameMaster::OnResetLevel.Count(), before);
    GameMaster::OnResetLevel.Raise();
}

TEST_F(ArenaTest, FrameSwitchesItsHeaderOnAndOff) {
    HoldBoarder& frame = AddFrame("Frame");
    frame.Disactive();
    EXPECT_FALSE(frame.header->enabled());
    frame.Active();
    EXPECT_TRUE(frame.header->enabled());
}
