// The arena frame around the board: a wall for whoever walks into it, no wall for a knocked rival.
#include "ScenarioFixture.h"

using namespace scenario;

namespace {

class FrameScenario : public ScenarioTest {
  protected:
    /// Half the board's side from its centre to the outer tiles' outer edges, world units.
    float BoardHalf() const {
        const GroundGenerate& g = *refs.ground;
        return 0.5f * float(g.W) * (g.size + g.padding) - 0.5f * g.padding;
    }
    /// The board's centre, seen from above.
    glm::vec3 BoardCentre() const {
        const glm::vec3 first = Tiles().front()->transform().position();
        const glm::vec3 last = Tiles().back()->transform().position();
        return 0.5f * (first + last);
    }
    /// The tiles' top, world height.
    float TileTop() const { return Tiles().front()->transform().position().y + 0.5f * refs.ground->size; }
    /// How far `p` lies outside the board's square (negative inside), world units.
    float Outside(const glm::vec3& p) const {
        const glm::vec3 d = p - BoardCentre();
        return std::max(std::abs(d.x), std::abs(d.z)) - BoardHalf();
    }
};

struct Hold {
    const char* name;
    int level;
    glm::vec2 input;
};

const Hold kHolds[] = {
    {"right on 3x3", 2, {1.0f, 0.0f}},
    {"left on 3x3", 2, {-1.0f, 0.0f}},
    {"up on 3x3", 2, {0.0f, 1.0f}},
    {"down on 3x3", 2, {0.0f, -1.0f}},
    {"into a corner on 3x3", 2, {0.7f, 0.7f}},
    {"right on 4x4", 10, {1.0f, 0.0f}},
    {"down on 4x4", 10, {0.0f, -1.0f}},
    {"left on 5x5", 29, {-1.0f, 0.0f}},
    {"up on 6x6", 100, {0.0f, 1.0f}},
};

}  // namespace

// The first press of the joystick starts play and the same finger keeps running, while the player
// still drops in: held towards a side through the first pause, the player ends up against the
// frame with its centre still over the board.
TEST_F(FrameScenario, HoldingTheJoystickTowardsASideKeepsThePlayerOnTheBoard) {
    for (const Hold& hold : kHolds) {
        SCOPED_TRACE(hold.name);
        Launch(hold.level, 3);
        Press();
        Deflect(hold.input);
        float farthest = -100.0f;
        // The pause before the first countdown lasts 5 s; no tile sinks in it.
        for (int i = 0; i < static_cast<int>(4.5f / kFrame); ++i) {
            Frame();
            farthest = std::max(farthest, Outside(Player().transform().position()));
        }
        const glm::vec3 at = Player().transform().position();
        EXPECT_FALSE(Player().dead()) << "ran off the board";
        EXPECT_EQ(Game().state, GameState::FREE);
        // On a tile, or in the seam it ran along (an even board's middle is a seam crossing).
        EXPECT_NEAR(at.y, TileTop(), 0.1f) << "standing on the board";
        EXPECT_LT(farthest, 0.0f) << "its centre left the board's square";
        EXPECT_GT(Outside(at), -0.5f) << "it ran all the way to the frame";
        Release();
    }
}

// A rival's steering moves its body a step each frame; moved that way at its running speed
// towards the frame, it stops at the frame like the player.
TEST_F(FrameScenario, ARivalWalkingIntoTheFrameStaysOnTheBoard) {
    for (const glm::vec3 way : {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)}) {
        Launch(2, 3);
        EnemyBase& rival = *Rivals().at(0);
        RunFor(1.0f);
        rival.SetEnabled(false);
        rival.rbd->SetPosition(BoardCentre() + glm::vec3(0.0f, TileTop() - BoardCentre().y + 0.001f, 0.0f));
        for (int i = 0; i < static_cast<int>(3.0f / kFrame); ++i) {
            rival.rbd->MovePosition(rival.rbd->position() + way * rival.speed * kFrame);
            Frame();
        }
        const glm::vec3 at = rival.rbd->position();
        EXPECT_FALSE(rival.isDead);
        EXPECT_NEAR(at.y, TileTop(), 0.05f);
        EXPECT_LT(Outside(at), 0.0f);
        EXPECT_GT(Outside(at), -0.5f);
    }
}

// Knocked towards the frame from an outer tile, a rival goes over it and falls to its death.
TEST_F(FrameScenario, AKnockedRivalFliesOverTheFrame) {
    Launch(2, 3);
    EnemyBase& rival = *Rivals().at(0);
    Press();
    HoldStill();
    RunFor(1.0f);
    // Both on the middle tile of the right column, the rival nearer the frame.
    const glm::vec3 tile =
        TileAt(1, 2)->transform().position() + glm::vec3(0.0f, 0.5f * Ground().size + 0.001f, 0.0f);
    // A move, not a teleport: it replaces the step the rival's steering has asked for.
    rival.rbd->MovePosition(tile + glm::vec3(0.5f, 0.0f, 0.0f));
    rival.rbd->SetVelocity(glm::vec3(0.0f));
    Player().rb->SetPosition(tile + glm::vec3(-0.6f, 0.0f, 0.0f));
    SteerInto(rival);
    ASSERT_TRUE(RunUntil([&] { return rival.isKnocked(); }, 1.0f));
    Release();
    ASSERT_TRUE(RunUntil([&] { return rival.isDead; }, 4.0f)) << "the knocked rival stayed on the board";
    EXPECT_GT(Outside(rival.rbd->position()), 0.0f) << "it fell outside the frame";
    EXPECT_FALSE(Player().dead());
}
