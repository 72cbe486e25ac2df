// The menu waits for the tap to play while the rivals wander the board behind it: the player stands
// at the spawn point and cannot step aside.
#include "ScenarioFixture.h"
#include "engine/physics/Collider.h"

using namespace scenario;

namespace {

class MenuScenario : public ScenarioTest {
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
    /// How far `p` lies outside the board's square (negative inside), world units.
    float Outside(const glm::vec3& p) const {
        const glm::vec3 d = p - BoardCentre();
        return std::max(std::abs(d.x), std::abs(d.z)) - BoardHalf();
    }
    /// The player's body across: its capsule's diameter, world units.
    float BodyWidth() { return 2.0f * Player().mainCollider->shape().radius; }
};

struct Menu {
    int level;
    std::uint32_t seed;
};

// Boards of 3 x 3 to 6 x 6 with one to nine rivals; seeds whose rivals brushed past the player
// (on level 100 with seed 2 the player landed on one and slid four units away).
const Menu kMenus[] = {{2, 3},  {2, 6},  {5, 6},   {10, 6},  {29, 3},
                       {45, 5}, {60, 3}, {100, 2}, {100, 3}, {100, 5}};

}  // namespace

// For 20 s of the menu, from the first frame (the player drops onto its tile while the rivals drop
// onto theirs), no rival comes within a body's width of the player and none leaves the board.
TEST_F(MenuScenario, WanderingRivalsKeepClearOfThePlayerAndOnTheBoard) {
    for (const Menu& menu : kMenus) {
        SCOPED_TRACE("level " + std::to_string(menu.level) + ", seed " + std::to_string(menu.seed));
        Launch(menu.level, menu.seed);
        const float width = BodyWidth();
        float nearest = 100.0f, farthest = -100.0f;
        bool wandered = false;
        for (int i = 0; i < static_cast<int>(20.0f / kFrame); ++i) {
            Frame();
            ASSERT_EQ(Game().state, GameState::WAIT);
            const glm::vec3 player = Player().transform().position();
            for (EnemyBase* rival : Rivals()) {
                const glm::vec3 at = rival->rbd->position();
                nearest = std::min(nearest, FlatDistance(at, player));
                farthest = std::max(farthest, Outside(at));
                wandered = wandered || FlatDistance(at, player) > 2.5f;
            }
        }
        EXPECT_GE(nearest, width) << "a rival walked into the player";
        EXPECT_LT(farthest, 0.0f) << "a rival's centre left the board";
        EXPECT_TRUE(wandered) << "the rivals stood still";
        EXPECT_LT(FlatDistance(Player().transform().position(), Player().spawnPosition()), 0.1f)
            << "the player was pushed off its spot";
        for (EnemyBase* rival : Rivals())
            EXPECT_FALSE(rival->isDead);
    }
}
