// The same seed plays the same game: the bot on level 3, twice, compared body by body.
#include <vector>

#include "ScenarioFixture.h"
#include "app/sim/PlayerBot.h"

using namespace scenario;

namespace {
struct Snapshot {
    glm::vec3 player{0.0f};
    std::vector<glm::vec3> rivals;
    GameState state = GameState::WAIT;
    int rounds = 0;
};

class DeterminismScenario : public ScenarioTest {
  protected:
    Snapshot Take() {
        Snapshot s;
        s.player = Player().transform().position();
        for (const EnemyBase* rival : Rivals())
            s.rivals.push_back(rival->transform().position());
        s.state = Game().state;
        s.rounds = GameManager::countingTurn;
        return s;
    }
    /// Plays level 3 with the bot; snapshots after 20 s (mid-play) and after 60 s.
    std::vector<Snapshot> Play(std::uint32_t seed) {
        Launch(3, seed);
        scene->CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
        std::vector<Snapshot> out;
        RunFor(20.0f);
        out.push_back(Take());
        RunFor(40.0f);
        out.push_back(Take());
        Shutdown();
        return out;
    }
};

void ExpectSame(const Snapshot& a, const Snapshot& b, const char* when) {
    EXPECT_EQ(a.state, b.state) << when;
    EXPECT_EQ(a.rounds, b.rounds) << when;
    EXPECT_EQ(a.player.x, b.player.x) << when;
    EXPECT_EQ(a.player.y, b.player.y) << when;
    EXPECT_EQ(a.player.z, b.player.z) << when;
    ASSERT_EQ(a.rivals.size(), b.rivals.size()) << when;
    for (size_t i = 0; i < a.rivals.size(); ++i) {
        EXPECT_EQ(a.rivals[i].x, b.rivals[i].x) << when << ", rival " << i;
        EXPECT_EQ(a.rivals[i].y, b.rivals[i].y) << when << ", rival " << i;
        EXPECT_EQ(a.rivals[i].z, b.rivals[i].z) << when << ", rival " << i;
    }
}
}  // namespace

TEST_F(DeterminismScenario, SameSeedPlaysTheSameMinuteOfLevel3) {
    const std::vector<Snapshot> first = Play(21);
    const std::vector<Snapshot> second = Play(21);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    // The bot really played: rounds ran and the player left the spawn.
    EXPECT_GE(first[0].rounds, 1);
    EXPECT_NE(first[0].player, first[1].player);
    ExpectSame(first[0], second[0], "after 20 s");
    ExpectSame(first[1], second[1], "after 60 s");
}
