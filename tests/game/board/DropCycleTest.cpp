/*
 * Follows tiles through the end of a round: wrong ones sink and are switched off, then tiles rise
 * blank, and a rising tile that arrives moves the manager from RESET to FREE. The manager is
 * disabled in the fixture, so each test sets its state by hand, gives an order to the board or to
 * one tile, and then steps frames. Orders only mark a tile as moving; the movement, the snap at
 * the end and the report happen in the frames after it. ResetImmediate is the exception and puts
 * tiles back without a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/log/Log.h"

using board_test::BoardTest;
using board_test::kFrame;

namespace {

// Positions are compared exactly, so a tile that stops near its end without snapping to it fails.
bool AtRest(const CubeObject& tile) {
    return tile.transform().localPosition() == tile.restPosition() && tile.gameObject().activeSelf() &&
           !tile.isMovingDown() && !tile.isMovingUp();
}
// Being switched off is part of the sunken state; a tile that reached the bottom but is still
// active doesn't count.
bool Sunk(const CubeObject& tile) {
    return tile.transform().localPosition() == tile.sunkPosition() && !tile.gameObject().activeSelf() &&
           !tile.isMovingDown() && !tile.isMovingUp();
}

}  // namespace

TEST_F(BoardTest, WrongTilesSinkAndVanishThenEveryTileRisesBlank) {
    Build(2);
    manager->state = GameState::COUNTDOWN;
    ground->SetTextures();
    ground->SetTargetEmoji();
    std::vector<CubeObject*> targets, wrong;
    // Blank tiles carry id -10, which never equals the target, so they land among the wrong ones:
    // of 9 tiles, 2 are targets, 3 show another picture and 4 are blank.
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects)
        (tile->id == ground->idTarget ? targets : wrong).push_back(tile.get());
    ASSERT_EQ(targets.size(), 2u);
    int blank = 0;
    for (CubeObject* tile : wrong)
        blank += tile->id == -10;
    EXPECT_EQ(blank, 4) << "blank tiles sink like any wrong tile";

    ground->ActiveCubeDown();
    // Set by hand after the order. The check after the loop then shows that sinking alone doesn't
    // release the manager from RESET.
    manager->state = GameState::RESET;
    for (CubeObject* tile : wrong)
        EXPECT_TRUE(tile->isMovingDown());
    for (CubeObject* tile : targets)
        EXPECT_FALSE(tile->isMovingDown());
    // At speed 6 a drop of 7 units takes about 70 frames, so 120 leave plenty of room.
    for (int f = 0; f < 120; ++f) {
        scene->Frame(kFrame);
        for (CubeObject* tile : targets)
            ASSERT_TRUE(AtRest(*tile)) << "frame " << f;
    }
    for (CubeObject* tile : wrong)
        EXPECT_TRUE(Sunk(*tile));
    EXPECT_EQ(manager->state, GameState::RESET);

    ground->MoveUp();
    EXPECT_FALSE(TargetSurfaceShown());
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects) {
        EXPECT_TRUE(tile->gameObject().activeSelf());
        EXPECT_TRUE(tile->isMovingUp());
    }
    // Target tiles never left their rest position, so their first rising step already arrives. One
    // arrival is enough to set FREE, even while the wrong tiles are still on their way up.
    scene->Frame(kFrame);
    EXPECT_EQ(manager->state, GameState::FREE) << "the target tiles report at once";
    for (CubeObject* tile : targets)
        EXPECT_TRUE(AtRest(*tile));
    for (CubeObject* tile : wrong)
        EXPECT_TRUE(tile->isMovingUp());

    Frames(60);
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects) {
        EXPECT_TRUE(AtRest(*tile));
        EXPECT_FALSE(tile->surfaceShown());
        EXPECT_FALSE(tile->hint->activeSelf());
    }
}

TEST_F(BoardTest, AtSpeedFourATileSinksInAboutOneAndThreeQuarterSecondsAndRisesFaster) {
    // Must come before Build, because the tiles take their speed from the template when they are
    // made.
    ground->cubePrefab = board_test::TileTemplate(4.0f);
    Build(9);
    CubeObject& tile = *ground->cubeObjects[5];
    ASSERT_EQ(tile.id, -10);
    // No pictures are assigned, so each tile has id -10; a target of 0 makes them all wrong and
    // lets them sink.
    ground->idTarget = 0;
    ground->ActiveCubeDown();

    scene->Frame(kFrame);
    EXPECT_NEAR(tile.restPosition().y - tile.transform().localPosition().y, 4.0f / 60.0f, 1e-5f);
    int frames = 1;
    // The limit of 600 frames keeps a tile that never vanishes from hanging the test.
    while (tile.gameObject().activeSelf() && frames < 600) {
        scene->Frame(kFrame);
        ++frames;
    }
    // 7 units at 4 per second are 105 frames. The snap over the last 0.2 saves up to about three
    // of them, which the tolerance of 0.05 s, also three frames, allows for.
    EXPECT_NEAR(frames * kFrame, 7.0f / 4.0f, 0.05f);
    EXPECT_TRUE(Sunk(tile));

    manager->state = GameState::RESET;
    tile.MoveUp();
    scene->Frame(kFrame);
    // Rising runs at 1.5 times the sinking speed: 6 units per second, or 0.1 in this frame.
    EXPECT_NEAR(tile.transform().localPosition().y - tile.sunkPosition().y, 1.5f * 4.0f / 60.0f, 1e-5f);
    EXPECT_EQ(manager->state, GameState::RESET);
    frames = 1;
    while (tile.isMovingUp() && frames < 600) {
        scene->Frame(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 7.0f / 6.0f, 0.05f);
    EXPECT_TRUE(AtRest(tile));
    EXPECT_EQ(manager->state, GameState::FREE) << "the tile reported on arrival";
}

TEST_F(BoardTest, ATileWithinTwoTenthsOfItsEndSnapsThereOnItsNextFrame) {
    ground->cubePrefab = board_test::TileTemplate(4.0f);
    Build(2);
    CubeObject& tile = *ground->cubeObjects[0];
    tile.MoveDown(0);
    // One step of 4/60 brings 0.25 down to about 0.183. The distance is tested before the step, so
    // the snap waits for the following frame.
    tile.transform().SetLocalPosition(tile.sunkPosition() + glm::vec3(0.0f, 0.25f, 0.0f));
    scene->Frame(kFrame);
    EXPECT_TRUE(tile.gameObject().activeSelf()) << "0.25 away: it only moves";
    EXPECT_NEAR(tile.transform().localPosition().y - tile.sunkPosition().y, 0.25f - 4.0f / 60.0f, 1e-5f);
    scene->Frame(kFrame);
    EXPECT_TRUE(Sunk(tile)) << "now within 0.2: snapped and gone";

    manager->state = GameState::RESET;
    tile.MoveUp();
    tile.transform().SetLocalPosition(tile.restPosition() - glm::vec3(0.0f, 0.19f, 0.0f));
    scene->Frame(kFrame);
    EXPECT_TRUE(AtRest(tile));
    EXPECT_EQ(manager->state, GameState::FREE);
}

TEST_F(BoardTest, ATileThatNeverSankReportsOnItsFirstRisingStep) {
    Build(2);
    manager->state = GameState::RESET;
    CubeObject& tile = *ground->cubeObjects[4];
    // The order itself must not report, even though the tile is already at rest; only the step in
    // the next frame does.
    tile.MoveUp();
    EXPECT_EQ(manager->state, GameState::RESET);
    scene->Frame(kFrame);
    EXPECT_EQ(manager->state, GameState::FREE);
    EXPECT_TRUE(AtRest(tile));
}

TEST_F(BoardTest, AWonOrLostLevelSinksTilesOnlyOnTheTutorial) {
    struct Case {
        int level;
        GameState state;
        bool sinks;
    };
    // WIN and LOSE hold the tiles up on level 2 and on level 12, but not on level 1. COUNTDOWN and
    // FREE let them sink.
    const std::vector<Case> cases = {
        {1, GameState::WIN, true},   {1, GameState::LOSE, true},      {2, GameState::WIN, false},
        {2, GameState::LOSE, false}, {2, GameState::COUNTDOWN, true}, {5, GameState::FREE, true},
        {12, GameState::WIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " state " + std::to_string(int(c.state)));
        manager->state = GameState::FREE;
        Build(c.level);
        ground->SetTextures();
        manager->state = c.state;
        ground->ActiveCubeDown();
        int sinking = 0, targets = 0;
        for (const tf::Handle<CubeObject>& tile : ground->cubeObjects) {
            sinking += tile->isMovingDown();
            targets += tile->id == ground->idTarget;
            if (tile->id == ground->idTarget) {
                EXPECT_FALSE(tile->isMovingDown());
            }
        }
        const int tiles = static_cast<int>(ground->cubeObjects.size());
        // Either all tiles but the targets sink or none does: on level 1 that is 9 - 1 = 8, on
        // level 2 during the countdown 9 - 2 = 7.
        EXPECT_EQ(sinking, c.sinks ? tiles - targets : 0);
        if (c.level == 1) {
            EXPECT_EQ(targets, 1);
        }
    }
}

TEST_F(BoardTest, ResetImmediatePutsEveryTileBackAtRestAtOnce) {
    Build(2);
    ground->SetTextures();
    ground->SetTargetEmoji();
    ground->ActiveCubeDown();
    Frames(20);  // some tiles part way down
    // Puts one tile into the rising state while others are sinking, so the reset has to clear both
    // kinds of movement.
    ground->cubeObjects[0]->MoveUp();
    ground->ResetImmediate();
    EXPECT_FALSE(TargetSurfaceShown());
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects) {
        EXPECT_TRUE(AtRest(*tile));
        EXPECT_FALSE(tile->surfaceShown());
        EXPECT_FALSE(tile->hint->activeSelf());
    }
    // A tile still marked as sinking would cover 9 units in 90 frames, more than the drop of 7,
    // and so would be found at the bottom.
    Frames(90);
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects)
        EXPECT_TRUE(AtRest(*tile)) << "nothing moves afterwards";

    ground->ActiveCubeDown();
    Frames(120);
    ground->ResetImmediate();
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects)
        EXPECT_TRUE(AtRest(*tile)) << "sunken tiles come back too";
}

TEST_F(BoardTest, BoardOrdersSkipATileDestroyedElsewhere) {
    Build(2);
    // The list keeps its 9 entries and the handle at index 3 becomes empty, so each board order
    // has to test a handle before using it.
    scene->Destroy(&ground->cubeObjects[3]->gameObject());
    scene->Frame(kFrame);
    ground->SetTextures();
    ground->SetTargetEmoji();
    ground->ActiveCubeDown();
    ground->HideAllHints();
    ground->MoveUp();
    ground->ResetImmediate();
    // No tile carries -1, so each remaining tile is a candidate and the result can't be null.
    EXPECT_NE(ground->GetRandomWrongPos(-1), nullptr);
    int shown = 0;
    for (size_t i = 0; i < ground->cubeObjects.size(); ++i)
        if (i != 3) shown += ground->cubeObjects[i]->surfaceShown();
    EXPECT_EQ(shown, 0) << "the reset blanked the remaining tiles";
}

TEST_F(BoardTest, TileSurfaceShowsAPictureOrHidesWithALogLine) {
    tf::GameObject& made = board_test::TileTemplate().Instantiate(*scene);
    made.SetName("Tile_4");
    CubeObject& tile = *made.GetComponent<CubeObject>();
    EXPECT_TRUE(tile.surfaceShown());
    scene->Frame(kFrame);
    EXPECT_FALSE(tile.surfaceShown()) << "a started tile hides its surface";

    const tf::TextureRef picture = tf::MakeTexture("emoji:🐱");
    tile.SetTextureSurface(picture, 3);
    EXPECT_EQ(tile.id, 3);
    EXPECT_TRUE(tile.surfaceShown());
    EXPECT_EQ(tile.surfaceTextureObject->material().mainTexture, picture);

    tf::LogCapture log;
    tile.SetTextureSurface(nullptr, -10);
    EXPECT_EQ(tile.id, -10);
    EXPECT_FALSE(tile.surfaceShown());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"texture is null: Tile_4"});

    tile.ShowHint(true);
    EXPECT_TRUE(tile.hint->activeSelf());
    // The null picture has hidden the surface; without showing it again the last check would hold
    // even if MoveUp did nothing to it.
    tile.SetActiveSurface(true);
    tile.MoveUp();
    EXPECT_FALSE(tile.hint->activeSelf());
    EXPECT_FALSE(tile.surfaceShown());
}
