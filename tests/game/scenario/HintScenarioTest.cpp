// The hint arrows of the first levels, as the gameplay camera shows them during a countdown: each
// one over the top of the tile it points out, not over the tile behind.
#include <array>
#include <string>

#include "ScenarioFixture.h"
#include "engine/ui/RectTransformUtility.h"

using namespace scenario;

namespace {
struct HintCase {
    int level;
    std::uint32_t seed;
};

class HintScenario : public ScenarioTest, public testing::WithParamInterface<HintCase> {
  protected:
    glm::vec2 Seen(const glm::vec3& world) const {
        return tf::RectTransformUtility::WorldToScreenPoint(refs.camera, world);
    }
    /// The tile's top face as the camera draws it: its four corners on the screen, in order.
    std::array<glm::vec2, 4> SeenTop(const CubeObject& tile) const {
        const glm::vec3 half = tile.GetComponent<tf::MeshRenderer>()->meshScale * 0.5f;
        const tf::Transform& t = tile.transform();
        return {Seen(t.TransformPoint({-half.x, half.y, -half.z})),
                Seen(t.TransformPoint({half.x, half.y, -half.z})),
                Seen(t.TransformPoint({half.x, half.y, half.z})),
                Seen(t.TransformPoint({-half.x, half.y, half.z}))};
    }
    static bool Inside(const std::array<glm::vec2, 4>& quad, const glm::vec2& p) {
        float sign = 0.0f;
        for (size_t i = 0; i < quad.size(); ++i) {
            const glm::vec2 edge = quad[(i + 1) % quad.size()] - quad[i];
            const glm::vec2 to = p - quad[i];
            const float cross = edge.x * to.y - edge.y * to.x;
            if (cross == 0.0f) continue;
            if (sign == 0.0f) sign = cross;
            if ((cross > 0.0f) != (sign > 0.0f)) return false;
        }
        return true;
    }
    /// The arrow's point, middle and back end, world space, from its mesh.
    static std::array<glm::vec3, 3> ArrowPoints(const CubeObject& tile) {
        const tf::MeshRenderer* arrow = tile.hint->GetComponentsInChildren<tf::MeshRenderer>(false).front();
        const tf::Transform& t = arrow->transform();
        const float half = arrow->meshScale.y * 0.5f;
        // The cone's apex is the +y end of its unit mesh.
        return {t.TransformPoint(arrow->meshOffset + glm::vec3(0.0f, half, 0.0f)),
                t.TransformPoint(arrow->meshOffset),
                t.TransformPoint(arrow->meshOffset - glm::vec3(0.0f, half, 0.0f))};
    }
};
}  // namespace

TEST_P(HintScenario, EveryArrowIsSeenOverTheTopOfItsOwnTile) {
    Launch(GetParam().level, GetParam().seed);
    Press();
    HoldStill();
    ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
    // The player runs for a target tile, and the camera follows, as in a real round.
    SteerOnto(*Nearest(TargetTiles(), Player().transform().position()));

    int seen = 0;
    while (Game().state == GameState::COUNTDOWN) {
        for (const CubeObject* tile : Tiles()) {
            if (!tile->hint || !tile->hint->activeInHierarchy()) continue;
            ++seen;
            const std::array<glm::vec3, 3> points = ArrowPoints(*tile);
            const char* names[] = {"point", "middle", "back end"};
            for (size_t p = 0; p < points.size(); ++p) {
                const glm::vec2 at = Seen(points[p]);
                EXPECT_TRUE(Inside(SeenTop(*tile), at))
                    << "the arrow's " << names[p] << " of " << tile->gameObject().name() << " at " << at.x
                    << ", " << at.y << " is off its tile's top at " << Now();
                for (const CubeObject* other : Tiles())
                    if (other != tile && Inside(SeenTop(*other), at))
                        ADD_FAILURE()
                            << "the arrow's " << names[p] << " is seen over another tile at " << Now();
            }
            if (HasFailure()) return;
        }
        Frame();
    }
    EXPECT_GT(seen, 60) << "the hints show through the countdown";
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, HintScenario,
                         testing::Values(HintCase{2, 7}, HintCase{2, 8}, HintCase{3, 7}, HintCase{3, 9}),
                         [](const testing::TestParamInfo<HintCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });
