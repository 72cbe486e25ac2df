// What a round asks must always be seen: the target sign, the board and the play HUD (the level
// caption, the countdown number, the rivals left, the pause button, the level-1 hints) never cover
// each other on a portrait screen, from a small phone to a tall one. The sign and the board are
// projected with the gameplay camera and compared with the HUD's screen rectangles, frame by frame.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/content/HudBands.h"
#include "game/screens/RivalsCounter.h"
#include "game/screens/UiController.h"

using namespace scenario;

namespace {

/// A screen rectangle, pixels, origin bottom-left.
struct ScreenBox {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Add(const ScreenBox& b) {
        Add(b.min);
        Add(b.max);
    }
    bool Overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

class HudLayoutScenario : public ScenarioTest, public testing::WithParamInterface<glm::ivec2> {
  protected:
    glm::vec2 Screen() const { return glm::vec2(GetParam()); }

    void LaunchOn(int level) {
        options.screenSize = Screen();
        Launch(level, 7);
    }
    /// A finger on the joystick at the same place of the screen as kStickPoint on 1080 x 1920.
    glm::vec2 StickPoint() const { return kStickPoint / glm::vec2(1080.0f, 1920.0f) * Screen(); }

    /// Where the gameplay camera draws the box of half extents `half` around `t`'s origin.
    ScreenBox Project(const tf::Transform& t, glm::vec3 half) const {
        ScreenBox box;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                  (i & 4) ? half.z : -half.z);
            box.Add(
                tf::RectTransformUtility::WorldToScreenPoint(refs.camera, t.TransformPoint(local), Screen()));
        }
        return box;
    }
    /// The target sign: the white board on the header's post that shows the target picture.
    ScreenBox Sign() const {
        const tf::Transform* board = refs.levelManager->currentHoldBoarder->targetEmoji->transform().parent();
        return Project(*board, board->gameObject().GetComponent<tf::MeshRenderer>()->meshScale * 0.5f);
    }
    /// Every tile of the board.
    ScreenBox Board() const {
        ScreenBox box;
        for (const CubeObject* t : Tiles())
            box.Add(Project(t->transform(), glm::vec3(refs.ground->size * 0.5f)));
        return box;
    }
    /// The HUD's pieces shown now, each with its rectangle on screen (pops and shrinks included).
    std::vector<std::pair<std::string, ScreenBox>> Hud() const {
        std::vector<std::pair<std::string, ScreenBox>> out;
        const auto add = [&](const char* name, const tf::GameObject* o) {
            if (!o || !o->activeInHierarchy()) return;
            const tf::Rect r = o->GetComponent<tf::RectTransform>()->GetScreenRect();
            ScreenBox box;
            box.Add(r.min());
            box.Add(r.max());
            out.emplace_back(name, box);
        };
        add("level caption", &refs.ui->levelText->gameObject());
        add("countdown number", &refs.ui->countDownText->gameObject());
        add("tutorial sentence", refs.ui->MoveToTargetCellText);
        add("drag hint", refs.ui->dragToMove);
        for (RivalsCounter* counter : scene->FindAll<RivalsCounter>(false))
            add("rivals left", counter->content);
        if (const tf::Button* pause = refs.settingsScreens.pauseButton)
            add("pause button", &pause->gameObject());
        return out;
    }
    /// True when `b` lies inside one of the HUD's bands: a corner of the top band or the bottom band.
    bool InsideBands(const ScreenBox& b) const {
        const glm::vec2 s = Screen();
        const float corner = (1.0f - HudBands::signColumn) * 0.5f * s.x;
        const bool top = b.min.y >= (1.0f - HudBands::top) * s.y && b.max.y <= s.y;
        const bool left = b.min.x >= 0.0f && b.max.x <= corner;
        const bool right = b.min.x >= s.x - corner && b.max.x <= s.x;
        return (top && (left || right)) || (b.min.y >= 0.0f && b.max.y <= HudBands::bottom * s.y);
    }
    std::string Describe(const ScreenBox& b) const {
        const glm::vec2 s = Screen();
        char text[160];
        std::snprintf(text, sizeof text,
                      "x %.0f..%.0f, y %.0f..%.0f px from the top, %.1f%%..%.1f%% of the height", b.min.x,
                      b.max.x, s.y - b.max.y, s.y - b.min.y, 100.0f * (1.0f - b.max.y / s.y),
                      100.0f * (1.0f - b.min.y / s.y));
        return text;
    }
    /// This frame: every HUD piece inside its band and off the board and the sign (while the sign
    /// shows the target); the sign off the board. False when something is out of place.
    bool CheckFrame(const std::string& when) {
        const ScreenBox sign = Sign(), board = Board();
        const bool signShown = TargetOnFrame();
        bool clean = true;
        const auto expect = [&clean](bool holds) {
            clean = clean && holds;
            return holds;
        };
        for (const auto& [name, rect] : Hud()) {
            EXPECT_TRUE(expect(InsideBands(rect)))
                << when << ": the " << name << " (" << Describe(rect) << ") leaves the HUD's bands";
            EXPECT_TRUE(expect(!rect.Overlaps(board))) << when << ": the " << name << " (" << Describe(rect)
                                                       << ") covers the board (" << Describe(board) << ")";
            EXPECT_TRUE(expect(!signShown || !rect.Overlaps(sign)))
                << when << ": the " << name << " (" << Describe(rect) << ") covers the sign ("
                << Describe(sign) << ")";
        }
        EXPECT_TRUE(expect(!signShown || !sign.Overlaps(board)))
            << when << ": the sign (" << Describe(sign) << ") stands over the board (" << Describe(board)
            << ")";
        return clean;
    }
    /// Checks frames while `going` holds, at most `maxSeconds`; the first faulty frame is reported
    /// and the rest only stepped. Returns the frames stepped.
    int CheckFramesWhile(const std::function<bool()>& going, const std::string& when, float maxSeconds) {
        bool clean = true;
        int frames = 0;
        for (; going() && frames < static_cast<int>(maxSeconds / kFrame); ++frames) {
            if (clean) clean = CheckFrame(when);
            Frame();
        }
        return frames;
    }
};

}  // namespace

// A countdown on a 3 x 3 and on a 6 x 6 board, watched from the reveal of the target to the sink;
// the player stands where it started.
TEST_P(HudLayoutScenario, CountdownNumberCaptionSignAndBoardStayApart) {
    for (int level : {2, 56}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LaunchOn(level);
        ASSERT_EQ(Ground().W, level == 2 ? 3 : 6);
        Press(StickPoint());
        HoldStill();
        Frame();
        ASSERT_EQ(Game().state, GameState::FREE);
        ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
        const int frames = CheckFramesWhile([&] { return Game().state == GameState::COUNTDOWN; },
                                            "level " + std::to_string(level) + ", the countdown", 10.0f);
        EXPECT_GT(frames, 60) << "the countdown did not run";
    }
}

// The tutorial's sentence and drag hint stay off the board and the sign, and go when the win
// screen opens.
TEST_P(HudLayoutScenario, TutorialSentenceKeepsOffTheBoardAndGoesWithTheWinScreen) {
    LaunchOn(1);
    Press(StickPoint());
    Release();
    Frame();
    ASSERT_EQ(Game().state, GameState::FREE);
    ASSERT_TRUE(refs.ui->MoveToTargetCellText->activeInHierarchy());
    ASSERT_TRUE(refs.ui->dragToMove->activeInHierarchy());
    // The camera widens from its menu close-up over 0.6 s after the tap.
    RunFor(1.0f);
    ASSERT_TRUE(refs.ui->MoveToTargetCellText->activeInHierarchy());
    int frames = 0;
    CheckFramesWhile([&] { return ++frames <= 120; }, "level 1, waiting", 3.0f);

    ASSERT_EQ(TargetTiles().size(), 1u);
    CubeObject& target = *TargetTiles()[0];
    Press(StickPoint());
    SteerOnto(target);
    CheckFramesWhile([&] { return Game().state != GameState::WIN; }, "level 1, on the way", 4.0f);
    ASSERT_EQ(Game().state, GameState::WIN);
    // Won: the camera closes in on the player and the other tiles drop; the sentence stays until
    // the win screen opens over it.
    ASSERT_TRUE(RunUntil([&] { return refs.ui->WinPanel->activeInHierarchy(); }, 4.0f));
    EXPECT_FALSE(refs.ui->MoveToTargetCellText->activeInHierarchy());
    EXPECT_FALSE(refs.ui->dragToMove->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, HudLayoutScenario,
                         testing::Values(glm::ivec2(540, 960), glm::ivec2(720, 1280), glm::ivec2(1080, 1920),
                                         glm::ivec2(720, 1600), glm::ivec2(1080, 2400)),
                         [](const testing::TestParamInfo<glm::ivec2>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });
