// What the camera shows while a level is played: the whole arena in every countdown at every
// portrait screen.
#include <array>
#include <cstdio>

#include "ScenarioFixture.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/characters/CameraFollow.h"

using namespace scenario;

namespace {

class CameraScenario : public ScenarioTest {
  protected:
    /// A finger on the joystick's area, wherever the screen is: the lower middle.
    glm::vec2 StickPoint() const { return screenSize * glm::vec2(0.5f, kStickPoint.y / 1920.0f); }

    /// The eight corners of what a renderer draws (every unit mesh fits the cube -0.5..0.5).
    static std::array<glm::vec3, 8> Corners(const tf::MeshRenderer& r) {
        std::array<glm::vec3, 8> out{};
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 sign(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            out[i] = r.transform().TransformPoint(r.meshOffset + sign * r.meshScale);
        }
        return out;
    }

    /// Every drawn corner of the board's tiles and of the arena frame around it: its walls and the
    /// header with the target sign, as they stand now.
    std::vector<std::pair<std::string, glm::vec3>> ArenaCorners() const {
        std::vector<std::pair<std::string, glm::vec3>> out;
        for (const CubeObject* tile : Tiles())
            if (const auto* body = tile->GetComponent<tf::MeshRenderer>())
                for (const glm::vec3& c : Corners(*body))
                    out.emplace_back("tile", c);
        const HoldBoarder* frame = refs.levelManager->currentHoldBoarder;
        for (const tf::MeshRenderer* part : frame->GetComponentsInChildren<tf::MeshRenderer>())
            for (const glm::vec3& c : Corners(*part))
                out.emplace_back(part->gameObject().name(), c);
        return out;
    }

    /// Reports the first corner that the camera shows outside the room the screen keeps for the
    /// arena (the whole width, and the height less the bands for the caption above and the banner
    /// below); false when there is one.
    bool ExpectArenaInView(const std::string& when) {
        const CameraFollow& rig = *refs.cameraRig;
        const float top = screenSize.y * (1.0f - rig.playClearTop);
        const float bottom = screenSize.y * rig.playClearBottom;
        for (const auto& [name, corner] : ArenaCorners()) {
            const glm::vec3 toCorner = corner - refs.camera->transform().position();
            const bool ahead = glm::dot(toCorner, refs.camera->transform().forward()) > 0.0f;
            const glm::vec2 p = tf::RectTransformUtility::WorldToScreenPoint(refs.camera, corner, screenSize);
            if (ahead && p.x >= 0.0f && p.x <= screenSize.x && p.y >= bottom && p.y <= top) continue;
            ADD_FAILURE() << when << ": a corner of " << name << " at (" << corner.x << ", " << corner.y
                          << ", " << corner.z << ") shows at (" << p.x << ", " << p.y
                          << ") of the screen; the arena's room is x 0.." << screenSize.x << ", y " << bottom
                          << ".." << top;
            return false;
        }
        return true;
    }

    /// Frames until the countdown is over, each checked, up to the first that shows a corner outside.
    void CheckEveryFrameOfTheCountdown(const std::string& when) {
        ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::COUNTDOWN; }, 8.0f)) << when;
        int frames = 0;
        while (Game().state == GameState::COUNTDOWN) {
            if (!ExpectArenaInView(when + ", frame " + std::to_string(frames) + " of the countdown")) return;
            Frame();
            ASSERT_LT(++frames, 600) << when << ": the countdown does not end";
        }
    }
};

struct FramingCase {
    int level;
    glm::vec2 screen;
    /// -1 stays on the middle tile, 0 runs to the left column, 1 to the right one before the countdown.
    int side;
};

}  // namespace

TEST_F(CameraScenario, EveryCountdownShowsTheWholeArenaInsideTheRoomTheHudLeaves) {
    const glm::vec2 screens[] = {{540, 960}, {720, 1280}, {1080, 1920}, {1080, 2400}};
    std::vector<FramingCase> cases;
    for (int level : {2, 60})
        for (const glm::vec2& screen : screens)
            for (int side : {-1, 0, 1})
                cases.push_back({level, screen, side});
    // The boards between, at the two ends of the screen shapes.
    for (int level : {12, 30})
        for (const glm::vec2& screen : {screens[0], screens[3]})
            cases.push_back({level, screen, 1});
    for (const FramingCase& c : cases) {
        char when[96];
        std::snprintf(when, sizeof when, "level %d at %dx%d, %s", c.level, int(c.screen.x), int(c.screen.y),
                      c.side < 0    ? "the player in the middle"
                      : c.side == 0 ? "the player on the left"
                                    : "the player on the right");
        SCOPED_TRACE(when);
        screenSize = c.screen;
        Launch(c.level, 7);
        Press(StickPoint());
        HoldStill();
        if (c.side >= 0) {
            const int w = Ground().W;
            CubeObject* edge = TileAt(w / 2, c.side == 0 ? 0 : w - 1);
            ASSERT_NE(edge, nullptr);
            if (!ReachTile(*edge, 4.0f) || Game().state != GameState::FREE) {
                ADD_FAILURE() << when << ": the player did not reach the side column before the countdown";
                continue;
            }
        }
        CheckEveryFrameOfTheCountdown(when);
    }
}
