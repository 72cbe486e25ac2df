// What the camera shows while a level is played: the whole arena in every countdown at every
// portrait screen, each part where the play HUD leaves it room, and a short look at a rival the
// player knocked to its death.
#include <array>
#include <cstdio>

#include "ScenarioFixture.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/board/RotateFollow.h"
#include "game/characters/CameraFollow.h"
#include "game/content/HudBands.h"

using namespace scenario;

namespace {

class CameraScenario : public ScenarioTest {
  protected:
    /// A finger on the joystick's area, wherever the screen is: the lower middle.
    glm::vec2 StickPoint() const { return options.screenSize * glm::vec2(0.5f, kStickPoint.y / 1920.0f); }

    /// The eight corners of what a renderer draws (every unit mesh fits the cube -0.5..0.5; a
    /// picture's quad is flat in its z).
    static std::array<glm::vec3, 8> Corners(const tf::MeshRenderer& r) {
        std::array<glm::vec3, 8> out{};
        const float depth = r.mesh == tf::MeshKind::Quad ? 0.0f : 0.5f;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 sign(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? depth : -depth);
            out[i] = r.transform().TransformPoint(r.meshOffset + sign * r.meshScale);
        }
        return out;
    }

    /// A drawn corner of the board's tiles or of the arena frame around it, as it stands now.
    struct Corner {
        std::string name;
        glm::vec3 at;
        /// A part of the header: its post, the sign, the target picture on it.
        bool sign = false;
    };
    /// Every drawn corner of the board's tiles and of the arena frame: its walls and the header.
    std::vector<Corner> ArenaCorners() const {
        std::vector<Corner> out;
        for (const CubeObject* tile : Tiles())
            if (const auto* body = tile->GetComponent<tf::MeshRenderer>())
                for (const glm::vec3& c : Corners(*body))
                    out.push_back({"tile", c});
        const HoldBoarder* frame = refs.levelManager->currentHoldBoarder;
        for (const tf::MeshRenderer* part : frame->GetComponentsInChildren<tf::MeshRenderer>()) {
            const bool sign = part->GetComponentInParent<RotateFollow>() != nullptr;
            for (const glm::vec3& c : Corners(*part))
                out.push_back({part->gameObject().name(), c, sign});
        }
        return out;
    }

    /// Reports the first corner that the camera shows outside the part of the screen the play HUD
    /// leaves it (HudBands): a tile's or a wall's outside the band between the HUD's top and bottom
    /// bands, a header part's outside the top band's middle column, the screen's top edge and the
    /// bottom band; false when there is one.
    bool ExpectArenaInView(const std::string& when) {
        const glm::vec2 screen = options.screenSize;
        const float column = 0.5f * (1.0f - HudBands::signColumn) * screen.x;
        const glm::vec2 boardLow(0.0f, HudBands::bottom * screen.y),
            boardHigh(screen.x, (1.0f - HudBands::top) * screen.y);
        const glm::vec2 signLow(column, HudBands::bottom * screen.y), signHigh(screen.x - column, screen.y);
        for (const Corner& corner : ArenaCorners()) {
            const glm::vec2 low = corner.sign ? signLow : boardLow, high = corner.sign ? signHigh : boardHigh;
            const glm::vec3 toCorner = corner.at - refs.camera->transform().position();
            const bool ahead = glm::dot(toCorner, refs.camera->transform().forward()) > 0.0f;
            const glm::vec2 p = tf::RectTransformUtility::WorldToScreenPoint(refs.camera, corner.at, screen);
            if (ahead && p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y) continue;
            ADD_FAILURE() << when << ": a corner of " << corner.name << " at (" << corner.at.x << ", "
                          << corner.at.y << ", " << corner.at.z << ") shows at (" << p.x << ", " << p.y
                          << ") of the screen; its room is x " << low.x << ".." << high.x << ", y " << low.y
                          << ".." << high.y;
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

std::vector<FramingCase> FramingCases() {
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
    return cases;
}

std::string FramingName(const testing::TestParamInfo<FramingCase>& info) {
    const FramingCase& c = info.param;
    const char* side = c.side < 0 ? "Middle" : c.side == 0 ? "Left" : "Right";
    return "Level" + std::to_string(c.level) + "At" + std::to_string(int(c.screen.x)) + "x" +
           std::to_string(int(c.screen.y)) + side;
}

// One level on one screen, the player in the middle or on a side column: each its own test, so
// they run side by side.
class CameraFraming : public CameraScenario, public testing::WithParamInterface<FramingCase> {};

}  // namespace

TEST_P(CameraFraming, EveryCountdownShowsTheWholeArenaInsideTheRoomTheHudLeaves) {
    const FramingCase& c = GetParam();
    const std::string when = FramingName(testing::TestParamInfo<FramingCase>(c, 0));
    options.screenSize = c.screen;
    Launch(c.level, 7);
    Press(StickPoint());
    HoldStill();
    if (c.side >= 0) {
        const int w = Ground().W;
        CubeObject* edge = TileAt(w / 2, c.side == 0 ? 0 : w - 1);
        ASSERT_NE(edge, nullptr);
        ASSERT_TRUE(ReachTile(*edge, 4.0f)) << "the player did not reach the side column";
        ASSERT_EQ(Game().state, GameState::FREE) << "the countdown began before the player was on the side";
    }
    CheckEveryFrameOfTheCountdown(when);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFraming, testing::ValuesIn(FramingCases()), FramingName);

namespace {

class FallLookScenario : public CameraScenario {
  protected:
    glm::vec3 Rig() const { return refs.cameraRig->transform().position(); }

    /// How far the camera may still drift once it has come to rest, world units.
    static constexpr float kAtRest = 0.01f;

    /// Runs into the rival until it is knocked over, lifts the finger and waits for the player and
    /// the camera to come to rest (within a ten-thousandth of a unit a frame) while the rival is
    /// still down.
    void KnockOverAndSettle(EnemyBase& rival, GameState during) {
        SteerInto(rival);
        ASSERT_TRUE(RunUntil([&] { return rival.isKnocked(); }, 4.0f));
        Release();
        glm::vec3 last = Rig();
        ASSERT_TRUE(RunUntil(
            [&] {
                const bool still = glm::distance(Rig(), last) < 1e-4f;
                last = Rig();
                return still;
            },
            1.8f))
            << "the camera does not come to rest";
        ASSERT_TRUE(rival.isKnocked()) << "the rival got up before it could be dropped";
        ASSERT_EQ(Game().state, during);
    }

    /// Puts every body of the rival just above the death zone beside the board, as a throw off its
    /// edge would, and steps until it dies there; returns where it died.
    glm::vec3 DropIntoTheVoid(EnemyBase& rival) {
        const glm::vec3 from = rival.transform().position();
        const float edge = 0.5f * float(Ground().W) * Ground().step() + 3.0f;
        const glm::vec3 to(edge, refs.deathZone->transform().position().y + 5.0f, from.z);
        for (tf::RigidBody* body : rival.GetComponentsInChildren<tf::RigidBody>(true))
            body->SetPosition(body->position() + (to - from));
        EXPECT_TRUE(RunUntil([&] { return rival.isDead; }, 0.5f))
            << "the rival did not die in the death zone";
        return rival.transform().position();
    }
};

}  // namespace

TEST_F(FallLookScenario, AKnockedRivalsDeathOutsideACountdownTurnsTheViewTowardsItForAtMostAMoment) {
    // Two rivals: one death does not win the level, so the view has nothing else to do.
    Launch(6, 7);
    Press();
    HoldStill();
    // The player lands on the board first.
    RunFor(1.0f);
    EnemyBase& rival = *Rivals().at(0);
    KnockOverAndSettle(rival, GameState::FREE);
    if (HasFatalFailure()) return;
    const glm::vec3 rest = Rig();
    const glm::vec3 forward = refs.camera->transform().forward();
    const glm::vec3 died = DropIntoTheVoid(rival);
    ASSERT_EQ(Game().state, GameState::FREE);
    ASSERT_FALSE(Rivals().at(1)->isDead);
    const float diedAt = Now();
    glm::vec3 toFall = died - refs.camera->transform().position();
    toFall -= forward * glm::dot(toFall, forward);
    const glm::vec3 across = glm::normalize(toFall);

    float furthest = 0.0f, lastAway = diedAt;
    while (Now() - diedAt < 1.5f) {
        const glm::vec3 moved = Rig() - rest;
        // The view may settle back a fraction of a millimetre off where it rested, as it does
        // after any move: only a move the player could see counts as away.
        EXPECT_GE(glm::dot(moved, across), -kAtRest) << "the view moves away from the fall";
        furthest = std::max(furthest, glm::dot(moved, across));
        if (glm::length(moved) > kAtRest) lastAway = Now();
        Frame();
    }
    EXPECT_GT(furthest, 1.0f) << "the view does not go towards the fall";
    EXPECT_LE(lastAway - diedAt, 0.6f + 1e-4f) << "the view stays away too long";
    EXPECT_LT(glm::distance(Rig(), rest), kAtRest) << "the view is not back where it was";
}

TEST_F(FallLookScenario, AKnockedRivalsDeathDuringACountdownLeavesTheViewOnTheBoard) {
    Launch(6, 7);
    Press();
    HoldStill();
    ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
    EnemyBase& rival = *Rivals().at(0);
    KnockOverAndSettle(rival, GameState::COUNTDOWN);
    if (HasFatalFailure()) return;
    const glm::vec3 rest = Rig();
    DropIntoTheVoid(rival);
    ASSERT_EQ(Game().state, GameState::COUNTDOWN);
    EXPECT_FALSE(refs.cameraRig->lookingAtFall());
    for (int i = 0; i < 60 && Game().state == GameState::COUNTDOWN; ++i) {
        EXPECT_LT(glm::distance(Rig(), rest), kAtRest) << "the view left the board during the countdown";
        Frame();
    }
}
