// Where a character stands at the sink: its centre over a tile's top face keeps it up, its centre
// over a seam or a sinking tile lets it fall, as the board is drawn. The ring under the player
// shows the tile they stand on.
#include "ScenarioFixture.h"
#include "game/content/ContentStore.h"
#include "game/feedback/PlayerTileMarker.h"

using namespace scenario;

namespace {

/// Which tile the ring under the player marks.
enum class Marked { Middle, Right, None };

/// One place to stand on level 2's 3 x 3 board, measured from the middle tile's centre.
struct Spot {
    const char* name;
    /// Offset from the middle tile's centre, world units (x along the row, z along the column).
    float dx, dz;
    /// The middle tile's neighbour at +x shows the target too (a seam between two safe tiles).
    bool pairedWithRight;
    bool stands;
    Marked marked;
};

// The tiles are 1.8 wide with 0.2 seams: a tile's top face reaches 0.9 from its centre, the next
// tile begins at 1.1. The camera looks from -z, so the -z edge is the one drawn nearest.
const Spot kSpots[] = {
    {"centre", 0.0f, 0.0f, false, true, Marked::Middle},
    {"end of the flat top", 0.6f, 0.0f, false, true, Marked::Middle},
    {"on the rounded edge", 0.85f, 0.0f, false, true, Marked::Middle},
    {"just inside the edge", 0.89f, 0.0f, false, true, Marked::Middle},
    {"just inside the near edge", 0.0f, -0.89f, false, true, Marked::Middle},
    {"just inside a corner", 0.89f, 0.89f, false, true, Marked::Middle},
    {"just inside the near corner", -0.89f, -0.89f, false, true, Marked::Middle},
    {"just past the edge", 0.92f, 0.0f, false, false, Marked::None},
    {"in the seam", 0.95f, 0.0f, false, false, Marked::None},
    {"middle of the seam", 1.0f, 0.0f, false, false, Marked::None},
    {"just past the near edge", 0.0f, -0.93f, false, false, Marked::None},
    {"along the seam", 0.8f, 0.94f, false, false, Marked::None},
    {"past a corner", 0.95f, 0.95f, false, false, Marked::None},
    {"on the wrong tile's edge", 1.12f, 0.0f, false, false, Marked::Right},
    {"in the seam between two target tiles", 1.0f, 0.0f, true, true, Marked::None},
    {"in the seam by the end of two target tiles", 0.95f, 0.5f, true, true, Marked::None},
    {"past the corner of two target tiles", 0.95f, 0.95f, true, false, Marked::None},
};

class FootingScenario : public ScenarioTest {
  protected:
    /// Taps to play on level 2 with the rival out of the way, waits for the reveal, and makes the
    /// middle tile (and its right neighbour when asked) the only tiles that stay up.
    CubeObject& PlayToTheRevealWithOneSafeTile(bool pairedWithRight) {
        Launch(2, 5);
        for (EnemyBase* rival : Rivals())
            rival->gameObject().SetActive(false);
        Press();
        HoldStill();
        EXPECT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
        for (CubeObject* tile : Tiles())
            tile->id = -10;
        CubeObject& middle = *TileAt(1, 1);
        middle.id = Ground().idTarget;
        if (pairedWithRight) TileAt(1, 2)->id = Ground().idTarget;
        return middle;
    }

    /// Puts the player down, feet on the tiles' top, at `offset` from `tile`'s centre.
    void StandAt(const CubeObject& tile, const glm::vec3& offset) {
        const glm::vec3 top = tile.transform().position() + glm::vec3(0.0f, Ground().size * 0.5f, 0.0f);
        Player().rb->SetPosition(top + offset + glm::vec3(0.0f, 0.001f, 0.0f));
        Player().rb->SetVelocity(glm::vec3(0.0f));
    }

    PlayerTileMarker& Marker() { return *refs.tileMarker; }
    bool RingShown() { return Marker().ring->activeInHierarchy(); }
};

}  // namespace

TEST_F(FootingScenario, CentreOverATilesTopDecidesWhoStandsWhenTheWrongTilesSink) {
    for (const Spot& spot : kSpots) {
        SCOPED_TRACE(spot.name);
        CubeObject& middle = PlayToTheRevealWithOneSafeTile(spot.pairedWithRight);
        const glm::vec3 offset(spot.dx, 0.0f, spot.dz);
        StandAt(middle, offset);
        const float top = middle.transform().position().y + Ground().size * 0.5f;
        RunFor(0.5f);
        const CubeObject* marked = spot.marked == Marked::Middle  ? &middle
                                   : spot.marked == Marked::Right ? TileAt(1, 2)
                                                                  : nullptr;
        EXPECT_EQ(Marker().markedTile(), marked);
        EXPECT_EQ(RingShown(), marked != nullptr);
        if (marked) {
            EXPECT_LT(FlatDistance(Marker().transform().position(), marked->transform().position()), 1e-4f);
            EXPECT_NEAR(Marker().transform().position().y, top, 0.05f) << "lies on the tile's top";
        }

        ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::RESET; }, 8.0f));
        // The wrong tiles are gone 1.2 s after the sink; a fall reaches the death zone soon after.
        RunFor(2.5f);
        const glm::vec3 at = Player().transform().position();
        if (spot.stands) {
            EXPECT_FALSE(Player().dead());
            EXPECT_NEAR(at.y, top, 0.05f);
            // Over a top face it stays put; in a seam it settles to the seam's middle.
            const bool overTop = std::abs(spot.dx) <= 0.9f && std::abs(spot.dz) <= 0.9f;
            EXPECT_LT(FlatDistance(at, middle.transform().position() + offset), overTop ? 0.02f : 0.06f)
                << "slid from its place";
        } else {
            EXPECT_TRUE(Player().dead()) << "still at " << at.x << ", " << at.y << ", " << at.z;
            EXPECT_FALSE(RingShown()) << "the ring stayed up after the fall";
        }
    }
}

// From the drop-in to the fall, the ring shows the tile the player stands on and nothing else, in
// the worn skin's colour.
TEST_F(FootingScenario, TheRingMarksThePlayersTileFromTheDropInToTheFall) {
    for (const char* skin : {"stickman", "ninja"}) {
        SCOPED_TRACE(skin);
        Launch(2, 5, [skin] { tf::PreferenceStore::Shared().SetString("SKINCURRENT", skin); });
        for (EnemyBase* rival : Rivals())
            rival->gameObject().SetActive(false);
        ASSERT_EQ(Utils::SKIN(), skin);
        CubeObject& middle = *TileAt(1, 1);
        CubeObject& right = *TileAt(1, 2);

        // Dropping in: no tile under the feet yet.
        ASSERT_GT(Player().transform().position().y, 3.0f);
        EXPECT_FALSE(RingShown());
        EXPECT_EQ(Marker().markedTile(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return RingShown(); }, 2.0f));
        EXPECT_LT(Player().transform().position().y, 0.5f) << "shown only once landed";
        EXPECT_EQ(Marker().markedTile(), &middle);
        const SkinEntry* entry = refs.store->catalog.Find(skin);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Marker().tint->material().color, entry->look.accent);

        // Running to the next tile: the ring leaves the middle tile, hides over the seam, and lies
        // on the next tile once the player's centre is over it.
        Press();
        SteerOnto(right);
        std::vector<const CubeObject*> seen{Marker().markedTile()};
        const auto look = [&] {
            if (Marker().markedTile() != seen.back()) seen.push_back(Marker().markedTile());
        };
        ASSERT_TRUE(RunUntil(
            [&] {
                look();
                return FlatDistance(Player().transform().position(), right.transform().position()) < 0.3f;
            },
            4.0f));
        for (int i = 0; i < 30; ++i) {
            Frame();
            look();
        }
        const std::vector<const CubeObject*> expected{&middle, nullptr, &right};
        EXPECT_EQ(seen, expected);

        // On a wrong tile at the sink the ring goes down with the tile, then stays hidden as the
        // player falls and dies.
        ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
        for (CubeObject* tile : Tiles())
            tile->id = -10;
        middle.id = Ground().idTarget;
        ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::RESET; }, 8.0f));
        EXPECT_EQ(Marker().markedTile(), &right) << "the tile has only begun to sink";
        ASSERT_TRUE(RunUntil([&] { return !RingShown(); }, 0.5f));
        EXPECT_FALSE(Player().dead());
        EXPECT_TRUE(right.isMovingDown());
        ASSERT_TRUE(RunUntil([&] { return Player().dead() || RingShown(); }, 4.0f));
        EXPECT_TRUE(Player().dead());
        RunFor(1.0f);
        EXPECT_FALSE(RingShown());
    }
}

namespace {

/// A sideways bump to a character standing on a tile, as landing on a tile's edge or a neighbour's
/// shove gives it.
struct Bump {
    const char* name;
    /// The rival, standing at its target tile after the reveal; else the player, thumb off the stick.
    bool rival;
    /// The bump's velocity, world units per second.
    glm::vec3 velocity;
};

const Bump kBumps[] = {
    {"the player, along a row", false, {1.2f, 0.0f, 0.0f}},
    {"the player, across the rows", false, {0.0f, 0.0f, -1.2f}},
    {"the player, slantwise", false, {-0.9f, 0.0f, 0.9f}},
    {"a rival at its goal, along a row", true, {1.2f, 0.0f, 0.0f}},
    {"a rival at its goal, slantwise", true, {0.9f, 0.0f, -0.9f}},
};

}  // namespace

// Frictionless feet slide off an edge, but on a tile's top a bump must not send a figure gliding on
// across the board: it stops where it was bumped and stands there.
TEST_F(FootingScenario, ABumpedFigureOnATilesTopStopsAndStands) {
    for (const Bump& bump : kBumps) {
        SCOPED_TRACE(bump.name);
        Launch(2, 5);
        ASSERT_EQ(Rivals().size(), 1u);
        EnemyBase& rival = *Rivals()[0];
        if (!bump.rival) rival.gameObject().SetActive(false);
        Press();
        HoldStill();
        ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
        tf::RigidBody& body = bump.rival ? *rival.rbd : *Player().rb;
        if (bump.rival) {
            ASSERT_TRUE(RunUntil([&] { return FlatDistance(body.position(), rival.goal()) < 0.2f; }, 3.0f))
                << "the rival did not reach its goal";
        } else {
            Release();
            StandAt(*TileAt(1, 1), glm::vec3(0.0f));
            RunFor(0.25f);
        }
        ASSERT_NE(TileUnder(body.position()), nullptr);

        const glm::vec3 bumpedAt = body.position();
        body.SetVelocity(body.velocity() + bump.velocity);
        RunFor(0.25f);
        EXPECT_LT(FlatDistance(body.position(), bumpedAt), 0.05f) << "glided away from where it was bumped";
        glm::vec3 last = body.position();
        float furthestStep = 0.0f;
        for (int i = 0; i < 60; ++i) {
            Frame();
            furthestStep = std::max(furthestStep, FlatDistance(body.position(), last));
            last = body.position();
        }
        EXPECT_LT(furthestStep, 1e-3f) << "does not stand still";
        EXPECT_EQ(Game().state, GameState::COUNTDOWN);
    }
}
