/*
 * Checks the board generator: tile layout, the random choice of pictures and target, the shrinking
 * numbers from round to round, and what the rivals and the frame are told. A test calls Build,
 * then SetTextures to assign pictures, then SetTargetEmoji to reveal the target. Random results
 * are foretold by seeding the generator, repeating the same draws and seeding again before the
 * real call. The generator carries its shown and target numbers from one SetTextures to the next,
 * and the static countingTurn decides whether they shrink, so the order of calls matters; a build
 * restores the level's numbers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/log/Log.h"
#include "game/core/GameMaster.h"
#include "game/services/InApReview.h"

using board_test::BoardTest;
using board_test::kFrame;

namespace {

/// What a board shows after a picture assignment.
struct Census {
    int shown = 0;
    // Counted among shown tiles only, by comparing ids with the generator's current target.
    int target = 0;
    int blank = 0;
    int badBlank = 0;    // hidden surface but an id other than -10
    int badPicture = 0;  // shown surface whose picture is not the one its id names
};

// Sorts each tile by whether its surface is visible, then checks that its id agrees. It reads
// every handle, so the board must have no destroyed tile. It doesn't suit the tutorial, where a
// tile with id 5 shows picture 3 and would count as a bad picture.
Census Count(const GroundGenerate& ground) {
    Census c;
    for (const tf::Handle<CubeObject>& tile : ground.cubeObjects) {
        if (tile->surfaceShown()) {
            ++c.shown;
            if (tile->id == ground.idTarget) ++c.target;
            // The range tests come first so that an id such as -10 is never used as an index into
            // the pictures.
            if (tile->id < 0 || tile->id >= static_cast<int>(ground.listTextures.size()) ||
                tile->surfaceTextureObject->material().mainTexture != ground.listTextures[tile->id])
                ++c.badPicture;
        } else {
            ++c.blank;
            if (tile->id != -10) ++c.badBlank;
        }
    }
    return c;
}

/// Collects the arguments of the rivals' events while alive.
struct Rivals {
    // Subscribes with its own address, so an object of this type must stay where it was made and
    // not be copied.
    Rivals() {
        GameMaster::OnNotifyEnemyMove.Subscribe(this, &Rivals::NotificatePosition);
        GameMaster::OnNotifyEnemyNewStep.Subscribe(this, &Rivals::NotificationNewStep);
    }
    // The events are static and outlive the test; a subscription left behind would point to a dead
    // object.
    ~Rivals() {
        GameMaster::OnNotifyEnemyMove.Unsubscribe(this, &Rivals::NotificatePosition);
        GameMaster::OnNotifyEnemyNewStep.Unsubscribe(this, &Rivals::NotificationNewStep);
    }
    // Stores one entry for each event, even an empty one, so the size of moves is the number of
    // reveals.
    void NotificatePosition(const std::vector<CubeObject*>& tiles) { moves.push_back(tiles); }
    void NotificationNewStep() { ++newSteps; }
    std::vector<std::vector<CubeObject*>> moves;
    int newSteps = 0;
};

/// The first draws of a picture assignment replayed from a seed: which tiles are picked in which
/// order with which pictures, and the target, before the correction step.
struct Draws {
    // Tile indices in the order they were picked, which decides who is painted first when targets
    // are lacking.
    std::vector<int> order;
    std::map<int, int> picture;
    int target = 0;
    // How many picked tiles drew the target by chance. Above the wanted number there is a surplus
    // to repaint; below it, tiles have to be painted with the target.
    int hits() const {
        return static_cast<int>(
            std::count_if(picture.begin(), picture.end(), [&](auto& p) { return p.second == target; }));
    }
};

// Repeats the draws in the order SetTextures makes them: for each shown tile a place in the free
// list and then a picture, and the target last. A change to the order or range of those draws must
// be made here too. The generator is left advanced, so callers seed it again before the real call.
Draws Replay(uint32_t seed, int tiles, int shown, int pictures) {
    tf::Random::InitState(seed);
    std::vector<int> free(tiles);
    std::iota(free.begin(), free.end(), 0);
    Draws d;
    for (int n = 0; n < shown; ++n) {
        // This is a place in the shrinking list, not a tile index. From 0 to 8, drawing place 3
        // picks tile 3; drawing place 3 again picks tile 4, because the erase closed the gap.
        const int k = tf::Random::Range(0, static_cast<int>(free.size()));
        const int id = tf::Random::Range(0, pictures);
        d.order.push_back(free[k]);
        d.picture[free[k]] = id;
        free.erase(free.begin() + k);
    }
    d.target = tf::Random::Range(0, pictures);
    return d;
}

std::vector<int> PickedTiles(const tf::LogCapture& log) {
    std::vector<int> out;
    // The prefix is 10 characters long, so the tile index starts at position 10.
    for (const std::string& line : log.Lines())
        if (line.rfind("Contract: ", 0) == 0) out.push_back(std::stoi(line.substr(10)));
    return out;
}

}  // namespace

TEST_F(BoardTest, ShownAndTargetTilesShrinkRoundByRoundOnSmallBoards) {
    struct Row {
        int shown, target;
    };
    struct Case {
        int level, size;
        std::vector<Row> rounds;
    };
    // Each row is one round, starting with countingTurn 0. The 3 x 3 and 4 x 4 boards shrink to a
    // floor and stay there, while the 5 x 5 board keeps its numbers.
    const std::vector<Case> cases = {
        {2, 3, {{5, 2}, {5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 1}, {1, 1}}},
        {9, 4, {{10, 5}, {9, 5}, {8, 4}, {6, 3}, {5, 2}, {3, 1}, {3, 1}}},
        {30, 5, {{10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 5}}},
    };
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
            Build(c.level);
            ASSERT_EQ(ground->level.size, c.size);
            tf::Random::InitState(seed);
            for (size_t r = 0; r < c.rounds.size(); ++r) {
                SCOPED_TRACE("round " + std::to_string(r + 1));
                // Rounds must run in order, because each call works on what the last one left. On
                // level 2 the fifth round shows 2 tiles after cuts to 4 and 3; a single call with
                // countingTurn 4 on a fresh board shows 4.
                GameManager::countingTurn = static_cast<int>(r);
                ground->SetTextures();
                const Row& want = c.rounds[r];
                EXPECT_EQ(ground->soOHienThi, want.shown);
                EXPECT_EQ(ground->soODung, want.target);
                const Census got = Count(*ground);
                EXPECT_EQ(got.shown, want.shown);
                EXPECT_EQ(got.target, std::min(want.target, want.shown));
                EXPECT_EQ(got.blank, c.size * c.size - want.shown);
                EXPECT_EQ(got.badBlank, 0);
                EXPECT_EQ(got.badPicture, 0);
            }
            // A retry rebuilds the board and starts again from the level's numbers.
            GameManager::countingTurn = 0;
            Build(c.level);
            EXPECT_EQ(ground->soOHienThi, c.rounds[0].shown);
            EXPECT_EQ(ground->soODung, c.rounds[0].target);
        }
}

TEST_F(BoardTest, TutorialShowsItsFixedLayoutAndHintsTheTargetTile) {
    Rivals rivals;
    Build(1);
    ground->SetTextures();
    EXPECT_EQ(ground->idTarget, 2);
    const std::map<int, int> pictureOf = {{2, 1}, {3, 3}, {7, 2}};
    // In the tutorial the id need not name the picture: tile 3 shows picture 3 but has id 5. Only
    // tile 7 carries the target id 2.
    const std::map<int, int> idOf = {{2, 1}, {3, 5}, {7, 2}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        const CubeObject* tile = ground->cubeObjects[i].get();
        if (pictureOf.count(i)) {
            EXPECT_TRUE(tile->surfaceShown());
            EXPECT_EQ(tile->id, idOf.at(i));
            EXPECT_EQ(tile->surfaceTextureObject->material().mainTexture,
                      ground->listTextures[pictureOf.at(i)]);
        } else {
            EXPECT_FALSE(tile->surfaceShown());
            EXPECT_EQ(tile->id, -10);
        }
    }

    ground->SetTargetEmoji();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ground->cubeObjects[i]->hint->activeSelf(), i == 7) << "tile " << i;
    EXPECT_TRUE(TargetSurfaceShown());
    EXPECT_EQ(frame->targetEmoji->material().mainTexture, ground->listTextures[2]);
    // One reveal raises one event, and its list holds just the target tile.
    ASSERT_EQ(rivals.moves.size(), 1u);
    EXPECT_THAT(rivals.moves[0], ::testing::ElementsAre(ground->cubeObjects[7]));
}

TEST_F(BoardTest, HintsMarkTargetTilesOnlyUpToLevelThree) {
    for (const auto& [level, hints] :
         std::vector<std::pair<int, bool>>{{2, true}, {3, true}, {4, false}, {9, false}}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Build(level);
        ground->SetTextures();
        ground->SetTargetEmoji();
        int targets = 0;
        for (const tf::Handle<CubeObject>& tile : ground->cubeObjects) {
            const bool isTarget = tile->id == ground->idTarget;
            targets += isTarget;
            EXPECT_EQ(tile->hint->activeSelf(), hints && isTarget);
        }
        // Without a target tile the hint checks above would also hold on a board that never shows
        // a hint.
        EXPECT_GT(targets, 0);
        EXPECT_TRUE(TargetSurfaceShown());
        EXPECT_EQ(frame->targetEmoji->material().mainTexture, ground->listTextures[ground->idTarget]);
        ground->HideAllHints();
        for (const tf::Handle<CubeObject>& tile : ground->cubeObjects)
            EXPECT_FALSE(tile->hint->activeSelf());
    }
}

TEST_F(BoardTest, CorrectionRepaintsSurplusTargetsOrPaintsTheFirstPickedTiles) {
    // Level 2: 9 tiles, 5 shown, 2 targets, 6 pictures. Seeds are chosen by replaying the draws so
    // that each way the random pictures can miss the count is met.
    Build(2);
    const int pictures = 6;
    // A surplus is split at target 4 because the replacement pictures differ: for a lower target
    // they come from 4 upwards, for 4 or 5 from below the target.
    enum Kind { kSurplusLowTarget, kSurplusHighTarget, kNone };
    std::map<Kind, uint32_t> seedOf;
    // Keeps the first seed found for each of the three kinds. The seed limit ends the search if a
    // kind never turns up, and the assertion after it then fails.
    for (uint32_t seed = 1; seed < 20000 && seedOf.size() < 3; ++seed) {
        const Draws d = Replay(seed, 9, 5, pictures);
        if (d.hits() > 2 && !seedOf.count(d.target >= 4 ? kSurplusHighTarget : kSurplusLowTarget))
            seedOf[d.target >= 4 ? kSurplusHighTarget : kSurplusLowTarget] = seed;
        if (d.hits() == 0 && !seedOf.count(kNone)) seedOf[kNone] = seed;
    }
    ASSERT_EQ(seedOf.size(), 3u);

    for (const auto& [kind, seed] : seedOf) {
        SCOPED_TRACE("case " + std::to_string(kind) + " seed " + std::to_string(seed));
        const Draws d = Replay(seed, 9, 5, pictures);
        // The replay has used up the generator's first draws, so it is seeded again to let
        // SetTextures meet the same ones.
        tf::Random::InitState(seed);
        tf::LogCapture log;
        ground->SetTextures();
        EXPECT_EQ(PickedTiles(log), d.order) << "tiles are picked in the order of the draws";
        EXPECT_EQ(ground->idTarget, d.target);
        const Census got = Count(*ground);
        EXPECT_EQ(got.shown, 5);
        EXPECT_EQ(got.target, 2);
        EXPECT_EQ(got.badPicture, 0);

        // No tile drew the target, so the first two picked are painted with it and the other three
        // keep what they drew.
        if (kind == kNone) {
            for (size_t n = 0; n < d.order.size(); ++n) {
                const CubeObject* tile = ground->cubeObjects[d.order[n]].get();
                EXPECT_EQ(tile->id, n < 2 ? d.target : d.picture.at(d.order[n])) << "picked " << n;
            }
        } else {
            // Only tiles that drew the target may change, and just as many as are over the limit:
            // with 4 hits and 2 wanted, 2 are repainted.
            int repainted = 0;
            for (const auto& [index, before] : d.picture) {
                const int now = ground->cubeObjects[index]->id;
                if (before != d.target) {
                    EXPECT_EQ(now, before) << "tile " << index << " kept its picture";
                } else if (now != d.target) {
                    ++repainted;
                    if (d.target >= 4) {
                        EXPECT_LT(now, d.target) << "tile " << index;
                    } else {
                        EXPECT_GE(now, 4) << "tile " << index;
                    }
                }
            }
            EXPECT_EQ(repainted, d.hits() - 2);
        }
    }
}

TEST_F(BoardTest, ARepaintedSurplusTileNeverShowsTheTarget) {
    // Every tile shown and one target wanted: most draws show the target more than once, and every
    // surplus tile is repainted, whichever picture is the target and however few pictures there are.
    Build(9);
    for (int pictures : {2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE(std::to_string(pictures) + " pictures");
        ground->listTextures = board_test::Pictures(pictures);
        std::set<int> targets;
        int repainted = 0;
        std::vector<std::string> wrong;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            // Set for each seed, since the numbers belong to the generator and the level's own
            // would show fewer tiles. With countingTurn at 0 the call uses them unchanged.
            ground->soOHienThi = 16;
            ground->soODung = 1;
            const Draws d = Replay(seed, 16, 16, pictures);
            tf::Random::InitState(seed);
            ground->SetTextures();
            ASSERT_EQ(ground->idTarget, d.target) << "seed " << seed;
            const Census got = Count(*ground);
            // Mismatches are collected instead of stopping at the first, so a failure lists each
            // seed that went wrong.
            if (got.shown != 16 || got.target != 1 || got.badPicture != 0)
                wrong.push_back("seed " + std::to_string(seed) + ": " + std::to_string(got.target) +
                                " targets of " + std::to_string(got.shown) + " shown");
            targets.insert(d.target);
            // Surplus tiles of this seed: 4 hits with one wanted add 3, and no hits add 0 rather
            // than -1.
            repainted += std::max(d.hits() - 1, 0);
        }
        EXPECT_THAT(wrong, testing::IsEmpty());
        EXPECT_EQ(static_cast<int>(targets.size()), pictures) << "every picture was the target";
        // Makes sure the repainting really ran, on average more than once for each seed.
        EXPECT_GT(repainted, 200);
    }
}

TEST_F(BoardTest, WithMoreTargetsThanShownTilesEveryShownTileShowsTheTarget) {
    Build(30);  // a 5 x 5 board keeps its numbers in every round
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Three tiles are shown but five targets wanted, so the target count is capped at 3 and
        // the other 25 - 3 = 22 tiles stay blank.
        ground->soOHienThi = 3;
        ground->soODung = 5;
        tf::Random::InitState(seed);
        ground->SetTextures();
        const Census got = Count(*ground);
        EXPECT_EQ(got.shown, 3);
        EXPECT_EQ(got.target, 3);
        EXPECT_EQ(got.blank, 22);
    }
}

TEST_F(BoardTest, TooFewOrNoPicturesNeverBreakTheBoard) {
    Rivals rivals;
    Build(9);
    for (int pictures : {3, 2, 1}) {
        ground->listTextures = board_test::Pictures(pictures);
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(std::to_string(pictures) + " pictures, seed " + std::to_string(seed));
            tf::Random::InitState(seed);
            ground->soOHienThi = 10;
            ground->soODung = 2;
            ground->SetTextures();
            const Census got = Count(*ground);
            EXPECT_EQ(got.target, 2);
            EXPECT_EQ(got.badPicture, 0);
            EXPECT_EQ(got.badBlank, 0);
            // With one picture there is nothing else to put on a surplus tile. The checks above
            // then mean that only the two target tiles are shown and the rest are properly blank.
            if (pictures > 1) {
                EXPECT_EQ(got.shown, 10);
            }
        }
    }

    ground->listTextures.clear();
    // An old target that the empty list can't hold; the call has to bring it back to 0.
    ground->idTarget = 3;
    tf::LogCapture log;
    ground->SetTextures();
    // The second call shows that the message is logged once and not for each round.
    ground->SetTextures();
    EXPECT_EQ(log.Count("GroundGenerate has no pictures; the tiles stay blank"), 1);
    EXPECT_EQ(ground->idTarget, 0);
    EXPECT_EQ(Count(*ground).blank, 16);
    // With no picture the frame's surface is hidden, yet the rivals still get their event, with an
    // empty list.
    ground->SetTargetEmoji();
    EXPECT_FALSE(TargetSurfaceShown());
    ASSERT_EQ(rivals.moves.size(), 1u);
    EXPECT_TRUE(rivals.moves[0].empty());
}

TEST_F(BoardTest, RoundLogLinesComeInOrder) {
    Build(2);
    // The board is fresh, so this one call makes a single cut, from 5 shown tiles to 4.
    GameManager::countingTurn = 4;
    tf::LogCapture log;
    ground->SetTextures();
    ASSERT_GE(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "Luot choi: 4");
    EXPECT_EQ(log.Lines()[1], "Giam o hien thi");
    EXPECT_EQ(log.Count("texture is null: Cube"), 9) << "every tile is blanked first";
    EXPECT_EQ(PickedTiles(log).size(), 4u) << "one step down from the level's 5 shown tiles";
}

TEST_F(BoardTest, BoardGeometryCentresColumnsAndShiftsRowsOneStep) {
    // A height other than the build height, so that the move to -0.25 can be seen.
    ground->transform().SetPosition({0.0f, 2.0f, 0.0f});
    Build(9);  // 4 x 4
    ASSERT_EQ(ground->W, 4);
    ASSERT_EQ(ground->H, 4);
    EXPECT_FLOAT_EQ(ground->transform().position().y, -0.25f) << "the board is built at startY";
    ASSERT_EQ(ground->cubeObjects.size(), 16u);
    EXPECT_EQ(ground->transform().childCount(), 16);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const CubeObject* tile = ground->cubeObjects[i * 4 + j].get();
            // Size 0.8 plus padding 0.2 gives a step of 1. Columns run from -1.5 to 1.5 around the
            // centre; rows run from -2.5 to 0.5, one step towards -z from centred. Tiles are
            // stored row by row, so row 1, column 2 is index 6 at x 0.5, z -1.5.
            const glm::vec3 want(j - 1.5f, -0.25f, i - 2.5f);
            EXPECT_EQ(&tile->transform().parent()->gameObject(), &ground->gameObject());
            EXPECT_NEAR(glm::distance(tile->transform().localPosition(), want), 0.0f, 1e-5f) << i << "," << j;
            EXPECT_NEAR(glm::distance(tile->restPosition(), want), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::distance(tile->sunkPosition(), want - glm::vec3(0, 7, 0)), 0.0f, 1e-5f);
        }

    std::set<std::pair<float, float>> seen;
    for (int n = 0; n < 400; ++n) {
        const glm::vec3 p = ground->GetRandomPositionInBoard();
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_THAT(p.x, ::testing::AnyOf(-1.5f, -0.5f, 0.5f, 1.5f));
        EXPECT_THAT(p.z, ::testing::AnyOf(-2.5f, -1.5f, -0.5f, 0.5f));
        seen.insert({p.x, p.z});
    }
    EXPECT_EQ(seen.size(), 16u) << "every cell can be drawn";

    // Drawn positions follow the board in x and z, for example 10 - 1.5 = 8.5 and -4 - 2.5 = -6.5,
    // while y stays 0 whatever the board's height.
    ground->transform().SetPosition({10.0f, 3.0f, -4.0f});
    for (int n = 0; n < 50; ++n) {
        const glm::vec3 p = ground->GetRandomPositionInBoard();
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_THAT(p.x, ::testing::AnyOf(8.5f, 9.5f, 10.5f, 11.5f));
        EXPECT_THAT(p.z, ::testing::AnyOf(-6.5f, -5.5f, -4.5f, -3.5f));
    }
}

TEST_F(BoardTest, RebuildReplacesTheTilesAndTellsTheRivals) {
    Rivals rivals;
    Build(2);
    EXPECT_EQ(rivals.newSteps, 1);
    EXPECT_FLOAT_EQ(manager->timeCountDown, 5.0f) << "the round loop takes the level's countdown";
    // Handles are copied before the rebuild because they turn empty when their tile is destroyed;
    // plain pointers couldn't tell.
    std::vector<tf::Handle<CubeObject>> old(ground->cubeObjects.begin(), ground->cubeObjects.end());
    // The first build has already hidden the surface, so it is shown by hand to prove that the
    // second build hides it.
    frame->targetEmoji->gameObject().SetActive(true);

    Build(9);
    EXPECT_EQ(rivals.newSteps, 2);
    EXPECT_FALSE(TargetSurfaceShown()) << "a build hides the frame's target";
    EXPECT_FLOAT_EQ(manager->timeCountDown, 4.0f);
    for (const auto& tile : old)
        EXPECT_FALSE(tile) << "the old tiles are destroyed";
    EXPECT_EQ(ground->cubeObjects.size(), 16u);
    // A count of 25 would mean that the 9 old tiles still hang under the board.
    EXPECT_EQ(ground->transform().childCount(), 16);
}

TEST_F(BoardTest, GeneratorStartHidesTheFrameTarget) {
    EXPECT_TRUE(TargetSurfaceShown());
    scene->Frame(kFrame);
    EXPECT_FALSE(TargetSurfaceShown());
}

TEST_F(BoardTest, TargetRevealTellsTheRivalsEvenWhenNoTileCarriesIt) {
    Rivals rivals;
    Build(4);
    ground->SetTargetEmoji();  // no pictures assigned yet: every tile is blank
    ASSERT_EQ(rivals.moves.size(), 1u);
    EXPECT_TRUE(rivals.moves[0].empty());

    ground->SetTextures();
    ground->SetTargetEmoji();
    ASSERT_EQ(rivals.moves.size(), 2u);
    std::vector<CubeObject*> want;
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects)
        if (tile->id == ground->idTarget) want.push_back(tile.get());
    // The rivals get the target tiles in board order, so the lists are compared element by
    // element.
    EXPECT_EQ(rivals.moves[1], want);
    EXPECT_EQ(want.size(), 2u);
}

TEST_F(BoardTest, RandomWrongTileNeverCarriesTheTargetAndIsNullWhenAllDo) {
    Build(2);
    ground->SetTextures();
    const int target = ground->idTarget;
    // Two of the nine tiles carry the target, so the search finds a wrong one and the result can
    // be dereferenced.
    CubeObject* sunk = std::find_if(ground->cubeObjects.begin(), ground->cubeObjects.end(),
                                    [&](const tf::Handle<CubeObject>& tile) { return tile->id != target; })
                           ->get();
    sunk->gameObject().SetActive(false);  // a sunken tile still counts
    tf::LogCapture log;
    std::set<const tf::Transform*> seen;
    for (int n = 0; n < 200; ++n) {
        const tf::Transform* t = ground->GetRandomWrongPos(target);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->gameObject().GetComponent<CubeObject>()->id, target);
        seen.insert(t);
    }
    // The candidates are counted anew in each call: 9 - 2 = 7, with the switched-off tile among
    // them.
    EXPECT_EQ(log.Count("Count: 7"), 200) << "9 tiles, 2 of them the target";
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_TRUE(seen.count(&sunk->transform()));

    // Gives each tile id 1, so no candidate is left and the result has to be null.
    for (const tf::Handle<CubeObject>& tile : ground->cubeObjects)
        tile->SetTextureSurface(ground->listTextures[1], 1);
    tf::LogCapture none;
    EXPECT_EQ(ground->GetRandomWrongPos(1), nullptr);
    EXPECT_TRUE(none.Contains("Count: 0"));
}

TEST_F(BoardTest, StoreReviewIsAskedForOnceAtTheRemotelySetLevel) {
    scene->CreateObject("Review").AddComponent<InApReview>();
    Build(9);
    EXPECT_FALSE(Utils::Rate()) << "\"level_show_rate\" is absent and reads 0";

    // With the key set to 9, level 8 still asks for nothing and level 9 does.
    tf::PreferenceStore::Shared().SetInt("level_show_rate", 9);
    tf::LogCapture log;
    Build(8);
    EXPECT_FALSE(Utils::Rate());
    Build(9);
    EXPECT_TRUE(Utils::Rate());
    // The flag set by the build before this one stops a second request at the same level, so the
    // log holds a single line.
    Build(9);
    EXPECT_EQ(log.Count("Review"), 1);
}
