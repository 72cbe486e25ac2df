// The same seed plays the same game: the bot on level 3, twice, compared every frame body by body
// (the board, the characters and every bone of their ragdolls; where each is, how it is turned,
// how fast it moves and turns), so the first frame where two runs part is the one reported.
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "app/sim/PlayerBot.h"

using namespace scenario;

namespace {
/// One rigid body at the end of a frame.
struct BodyState {
    std::string name;
    bool active = false;  // in the physics: its object active and the body enabled
    bool kinematic = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
};

/// The whole game at the end of a frame.
struct Step {
    GameState state = GameState::WAIT;
    int rounds = 0;
    int deadRivals = 0;
    bool playerDead = false;
    std::vector<BodyState> bodies;  // every body of the scene, inactive ones too, in scene order
};

/// What differs between two bodies, bit for bit, or null when nothing does.
const char* Difference(const BodyState& p, const BodyState& q) {
    if (p.name != q.name) return "name";
    if (p.active != q.active) return "active";
    if (p.kinematic != q.kinematic) return "kinematic";
    if (p.position != q.position) return "position";
    if (p.rotation != q.rotation) return "rotation";
    if (p.velocity != q.velocity) return "velocity";
    if (p.angularVelocity != q.angularVelocity) return "angular velocity";
    return nullptr;
}

/// Where two runs first part (the frame, and the body and what of it differs), or empty when they
/// are the same.
std::string FirstDifference(const std::vector<Step>& a, const std::vector<Step>& b) {
    std::ostringstream out;
    if (a.size() != b.size()) {
        out << "the runs have " << a.size() << " and " << b.size() << " frames";
        return out.str();
    }
    for (size_t f = 0; f < a.size(); ++f) {
        const Step& x = a[f];
        const Step& y = b[f];
        out << "frame " << f + 1 << ": ";
        if (x.state != y.state || x.rounds != y.rounds || x.deadRivals != y.deadRivals ||
            x.playerDead != y.playerDead) {
            out << "the game's state, rounds or deaths differ";
            return out.str();
        }
        if (x.bodies.size() != y.bodies.size()) {
            out << x.bodies.size() << " and " << y.bodies.size() << " bodies";
            return out.str();
        }
        for (size_t i = 0; i < x.bodies.size(); ++i)
            if (const char* what = Difference(x.bodies[i], y.bodies[i])) {
                out << "body " << i << " (" << x.bodies[i].name << "): " << what;
                return out.str();
            }
        out.str("");
    }
    return {};
}

class DeterminismScenario : public ScenarioTest {
  protected:
    Step Take() {
        Step s;
        s.state = Game().state;
        s.rounds = GameManager::countingTurn;
        s.playerDead = Player().dead();
        for (const EnemyBase* rival : Rivals())
            s.deadRivals += rival->isDead ? 1 : 0;
        for (const tf::RigidBody* body : scene->FindAll<tf::RigidBody>(true))
            s.bodies.push_back({body->gameObject().name(), body->isActiveAndEnabled(), body->isKinematic(),
                                body->position(), body->rotation(), body->velocity(),
                                body->angularVelocity()});
        return s;
    }
    /// Plays a minute of level 3 with the bot; the game after every frame.
    std::vector<Step> Play(std::uint32_t seed) {
        Launch(3, seed);
        scene->CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
        std::vector<Step> out;
        const int frames = static_cast<int>(60.0f / kFrame + 0.5f);
        out.reserve(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            Frame();
            out.push_back(Take());
        }
        Shutdown();
        return out;
    }
};
}  // namespace

TEST_F(DeterminismScenario, SameSeedPlaysTheSameMinuteOfLevel3EveryFrameEveryBody) {
    const std::vector<Step> first = Play(21);
    const std::vector<Step> second = Play(21);
    ASSERT_FALSE(first.empty());

    // The minute has something to compare: rounds ran, a character fell, and its ragdoll's bones,
    // out of the physics at the start, moved under it.
    const Step& last = first.back();
    EXPECT_GE(last.rounds, 1);
    EXPECT_GT(last.deadRivals + (last.playerDead ? 1 : 0), 0) << "no character fell in the minute";
    bool bonesMoved = false;
    for (const Step& step : first)
        for (size_t i = 0; i < step.bodies.size() && i < first[0].bodies.size(); ++i)
            bonesMoved =
                bonesMoved || (!first[0].bodies[i].active && step.bodies[i].active &&
                               !step.bodies[i].kinematic && glm::length(step.bodies[i].velocity) > 0.0f);
    EXPECT_TRUE(bonesMoved) << "no ragdoll bone moved under the physics";

    EXPECT_EQ(FirstDifference(first, second), "");
}
